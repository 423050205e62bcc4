// The writer index: names and paths formed from the writer's number, the
// reading of the index text, and the reader over the disc.
#include "reading/BookIndex.h"
#include "tests/support/RecordingHost.h"

#include <QtTest>

using namespace korimax;
using korimax::test::RecordingHost;

// Checks the writer index at three levels. The path functions are pure and are compared with a
// table of writer numbers. ParseBookIndex gets its text directly, with one table of texts it must
// accept and one of texts it must refuse with a fitting description. LoadBookIndex then runs
// against a recording host, where a failure must also show up as one message to the user and as -1
// from Into. Data slots run before the slots they feed, and each disc test builds its own host.
class tst_BookIndex : public QObject {
  Q_OBJECT
 private slots:
  void paths_data();
  void paths();
  void reads_data();
  void reads();
  void fails_data();
  void fails();
  void loadsFromDisc();
  void missingFileIsReported();
  void malformedFileIsReported();
};

void tst_BookIndex::paths_data() {
  QTest::addColumn<int>("writer");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("index");
  QTest::addColumn<QString>("description");
  QTest::newRow("first writer") << 1 << "AUTHOR01"
                                << "BOOK\\AUTHOR01\\AUTHOR01.ini"
                                << "BOOK\\AUTHOR01\\AUTHOR01.txt";
  QTest::newRow("fifth writer") << 5 << "AUTHOR05"
                                << "BOOK\\AUTHOR05\\AUTHOR05.ini"
                                << "BOOK\\AUTHOR05\\AUTHOR05.txt";
  QTest::newRow("two digits need no padding") << 12 << "AUTHOR12"
                                              << "BOOK\\AUTHOR12\\AUTHOR12.ini"
                                              << "BOOK\\AUTHOR12\\AUTHOR12.txt";
  // Two digits are a minimum width and not a fixed one: 5 gives 05, while 123 is not cut.
  QTest::newRow("three digits stay whole") << 123 << "AUTHOR123"
                                           << "BOOK\\AUTHOR123\\AUTHOR123.ini"
                                           << "BOOK\\AUTHOR123\\AUTHOR123.txt";
  QTest::newRow("zero is padded") << 0 << "AUTHOR00"
                                  << "BOOK\\AUTHOR00\\AUTHOR00.ini"
                                  << "BOOK\\AUTHOR00\\AUTHOR00.txt";
}

void tst_BookIndex::paths() {
  QFETCH(int, writer);
  QFETCH(QString, folder);
  QCOMPARE(AuthorFolderName(writer), folder);
  // QTEST compares the value with the column of that name in the current row, so no QFETCH is
  // needed for it.
  QTEST(BookIndexPath(writer), "index");
  QTEST(BookDescriptionPath(writer), "description");
  QCOMPARE(BookFilePath(writer, QStringLiteral("train.ebk")),
           QStringLiteral("BOOK\\") + folder + QStringLiteral("\\train.ebk"));
}

// Line one of each text is the writer's name, line two the count, and then one line per title with
// the title before the first "~" and an optional file name after it.
void tst_BookIndex::reads_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("author");
  QTest::addColumn<int>("count");
  QTest::addColumn<QStringList>("titles");
  QTest::addColumn<QStringList>("files");

  // In the third title line the field after the first "~" is blank, so the file name is derived:
  // "Letters " is trimmed and gets .ebk. The text after the second "~" is ignored.
  QTest::newRow("the example: derived, given and derived-with-extra-field names")
      << "  Sample Writer\r\n3\r\nSpring Rain~\r\nNight Train~ train.ebk\r\nLetters ~  ~notes\r\n"
      << "Sample Writer" << 3 << QStringList{"Spring Rain", "Night Train", "Letters "}
      << QStringList{"Spring Rain.ebk", "train.ebk", "Letters.ebk"};
  // The title is taken as it stands, while the derived name is trimmed on both sides before .ebk
  // is added.
  QTest::newRow("leading blanks stay in the title, not in the derived file")
      << "W\r\n1\r\n   Blue Sky ~\r\n"
      << "W" << 1 << QStringList{"   Blue Sky "} << QStringList{"Blue Sky.ebk"};
  QTest::newRow("blanks inside a file name are kept")
      << "W\r\n1\r\nT~ my book.ebk \r\n"
      << "W" << 1 << QStringList{"T"} << QStringList{"my book.ebk"};
  // The tab before t.ebk is part of the file name, and the tab before W part of the writer's name;
  // the blank after W goes.
  QTest::newRow("only blanks are trimmed, not tabs")
      << "\tW \r\n1\r\nT~\tt.ebk\r\n"
      << "\tW" << 1 << QStringList{"T"} << QStringList{"\tt.ebk"};
  QTest::newRow("a count smaller than the lines lists only the first titles")
      << "W\r\n2\r\nA~a.ebk\r\nB~b.ebk\r\nC~c.ebk\r\nD~d.ebk\r\nE~e.ebk\r\n"
      << "W" << 2 << QStringList{"A", "B"} << QStringList{"a.ebk", "b.ebk"};
  // The last line would be refused for its missing "~" if the count were 2. With a count of 1 it
  // is not reached.
  QTest::newRow("lines after the titles are not looked at")
      << "W\r\n1\r\nA~\r\nno tilde here\r\n"
      << "W" << 1 << QStringList{"A"} << QStringList{"A.ebk"};
  QTest::newRow("count with blanks and leading zeros")
      << "W\r\n  02 \r\nA~\r\nB~\r\n"
      << "W" << 2 << QStringList{"A", "B"} << QStringList{"A.ebk", "B.ebk"};
  // The three lines have CR ends or none, so the count line and the title line are found without
  // any LF.
  QTest::newRow("a line may end at CR alone; the last needs no end")
      << "W\r1\rA~a.ebk"
      << "W" << 1 << QStringList{"A"} << QStringList{"a.ebk"};
  QTest::newRow("an empty title with a file") << "W\r\n1\r\n~x.ebk\r\n"
                                              << "W" << 1 << QStringList{""} << QStringList{"x.ebk"};
  QTest::newRow("an empty writer name") << "   \r\n1\r\nA~\r\n"
                                        << "" << 1 << QStringList{"A"} << QStringList{"A.ebk"};
  QTest::newRow("Japanese names") << "青山 湊\r\n1\r\n 夏の終わりに ~\r\n"
                                  << "青山 湊" << 1 << QStringList{" 夏の終わりに "}
                                  << QStringList{"夏の終わりに.ebk"};
}

void tst_BookIndex::reads() {
  QFETCH(QString, text);
  const Result<BookIndex> result = ParseBookIndex(text);
  // The condition in the message keeps error() from being called on a good result. If the check
  // fails, the slot returns here, so the lines below read a result that holds an index.
  QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().text));
  QTEST(result->AuthorName, "author");
  QTEST(result->TitleCount, "count");
  QTEST(result->BookTitles, "titles");
  QTEST(result->BookFiles, "files");
}

void tst_BookIndex::fails_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("failure");  // a piece of the description

  QTest::newRow("an empty file") << ""
                                 << "空";
  QTest::newRow("a name without a count") << "W\r\n"
                                          << "作品数の行";
  QTest::newRow("a count of 0") << "W\r\n0\r\nA~\r\n"
                                << "1 未満";
  // The description gives both numbers: 4 announced, 3 lines found.
  QTest::newRow("a count above the lines") << "W\r\n4\r\nA~\r\nB~\r\nC~\r\n"
                                           << "4 件のうち 3 件";
  // 2147483647 is the largest signed 32-bit value, so it still passes as a number and the failure
  // is the lack of lines. One more, in a row below, is refused as no number at all.
  QTest::newRow("a huge count with one line") << "W\r\n2147483647\r\nA~\r\n"
                                              << "2147483647 件のうち 1 件";
  // The place in the description counts from 1 among the title lines, so the second title is
  // reported as 2 although it is the fourth line of the text.
  QTest::newRow("a title line without ~") << "W\r\n2\r\nA~\r\nB b.ebk\r\n"
                                          << "2 番目の作品の行に「~」がありません: B b.ebk";
  // An empty line among the titles is not skipped. It uses up a place and fails as a line without
  // "~".
  QTest::newRow("an empty title line") << "W\r\n2\r\n\r\nB~\r\n"
                                       << "1 番目の作品の行に「~」";
  QTest::newRow("a count that is a word") << "W\r\nthree\r\nA~\r\n"
                                          << "数値ではありません: three";
  QTest::newRow("an empty count") << "W\r\n\r\nA~\r\n"
                                  << "数値ではありません";
  QTest::newRow("a count with a sign") << "W\r\n+1\r\nA~\r\n"
                                       << "数値ではありません";
  // A minus sign makes the count no number, so -1 gets a different description from 0, which is
  // read and then found to be below 1.
  QTest::newRow("a negative count") << "W\r\n-1\r\nA~\r\n"
                                    << "数値ではありません";
  QTest::newRow("a count with a decimal point") << "W\r\n1.0\r\nA~\r\n"
                                                << "数値ではありません";
  QTest::newRow("a count beyond 32 bits") << "W\r\n2147483648\r\nA~\r\n"
                                          << "数値ではありません";
  // The digit is U+FF11, not ASCII 1, and is not taken as a number.
  QTest::newRow("full-width digits") << "W\r\n１\r\nA~\r\n"
                                     << "数値ではありません";
  // Without a CR the whole text is one line, which becomes the writer's name, so the failure is
  // the missing count line.
  QTest::newRow("LF alone does not end a line") << "W\n1\nA~a.ebk\n"
                                                << "作品数の行";
}

void tst_BookIndex::fails() {
  QFETCH(QString, text);
  QFETCH(QString, failure);
  const Result<BookIndex> result = ParseBookIndex(text);
  QVERIFY(!result.ok());
  // The table holds a piece of the description and not the whole, so other wording around it may
  // change without breaking the row.
  QVERIFY2(result.error().text.contains(failure), qPrintable(result.error().text));
}

void tst_BookIndex::loadsFromDisc() {
  RecordingHost recording;
  recording.WriteDiscText(QStringLiteral("BOOK\\AUTHOR05\\AUTHOR05.ini"),
                          QStringLiteral("  森 彩花 \r\n3\r\n星の地図~\r\n雨の駅~ ame.ebk\r\n冬の星座~\r\n"));
  BookIndex index;
  // Into fills the index and returns 1 on success. The two tests below expect -1 on failure.
  QCOMPARE(LoadBookIndex(recording.host(), 5).Into(index), 1);
  QCOMPARE(index.AuthorName, QStringLiteral("森 彩花"));
  // 冬 is 0x93 0x7E in code page 932: its second byte is no "~".
  QCOMPARE(index.BookTitles, (QStringList{"星の地図", "雨の駅", "冬の星座"}));
  QCOMPARE(index.BookFiles, (QStringList{"星の地図.ebk", "ame.ebk", "冬の星座.ebk"}));
  // A successful load must not show any message.
  QVERIFY(recording.desktop.messages.isEmpty());
}

void tst_BookIndex::missingFileIsReported() {
  RecordingHost recording;
  // An index for writer 1 is on the disc while writer 2 is asked for, so a loader that ignored the
  // number would succeed here and fail the test.
  recording.WriteDiscText(QStringLiteral("BOOK\\AUTHOR01\\AUTHOR01.ini"), QStringLiteral("W\r\n1\r\nA~\r\n"));
  BookIndex index;
  QCOMPARE(LoadBookIndex(recording.host(), 2).Into(index), -1);
  QCOMPARE(recording.desktop.messages.size(), 1);
  QCOMPARE(recording.desktop.messages[0].text, QStringLiteral("設定ファイルが見つかりません"));
  QCOMPARE(recording.desktop.messages[0].buttons, MessageButtons::Ok);
  QCOMPARE(recording.desktop.messages[0].title, QString());
  // A failed load leaves no titles in the caller's index.
  QVERIFY(index.BookTitles.isEmpty());
}

void tst_BookIndex::malformedFileIsReported() {
  RecordingHost recording;
  recording.WriteDiscText(QStringLiteral("BOOK\\AUTHOR03\\AUTHOR03.ini"), QStringLiteral("W\r\n0\r\nA~\r\n"));
  BookIndex index;
  QCOMPARE(LoadBookIndex(recording.host(), 3).Into(index), -1);
  QCOMPARE(recording.desktop.messages.size(), 1);
  // The user sees the parser's own description unchanged, so the expected text is taken from
  // parsing the same text again.
  QCOMPARE(recording.desktop.messages[0].text, ParseBookIndex("W\r\n0\r\nA~\r\n").error().text);
  QCOMPARE(recording.desktop.messages[0].buttons, MessageButtons::Ok);
}

// These tests need no window, so the application object is made without a GUI.
QTEST_GUILESS_MAIN(tst_BookIndex)
#include "tst_BookIndex.moc"
