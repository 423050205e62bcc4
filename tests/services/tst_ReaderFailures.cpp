// What each reader of the disc shows for a file it cannot read: one far
// longer than any the disc format needs, or a FIFO in its place. The texts
// come from one table, and each reader keeps its own.
#include "catalog/Catalog.h"
#include "gallery/GalleryIndex.h"
#include "platform/Errors.h"
#include "reading/BookIndex.h"
#include "reading/ReadingText.h"
#include "reading/frmBOOK_MAIN.h"
#include "services/DiscServices.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SpecialFiles.h"

#include <QtTest>

using namespace korimax;
using korimax::test::RecordingHost;

namespace {

// The result stays 0 when a reader throws before it can be assigned, so 0 in the tables means that
// a run-time error was raised.
struct Outcome {
  int result = 0;
  QStringList texts;  // message boxes, then the text of a run-time error
  QString reason;     // the failure's text, shown or not (the disc checker reports it)
};

// The reason is copied first because the result is moved from in the last line, and because Into
// may raise an error, after which nothing more would be recorded. The record itself is thrown
// away; only the number matters here.
template <typename T>
void Take(Result<T> read, Outcome& out) {
  if (!read) out.reason = read.error().text;
  T record;
  out.result = std::move(read).Into(record);
}

// Runs one reader by name and gathers what the user would see. A name that is none of the first
// four falls through to the reading text.
Outcome RunReader(RecordingHost& rec, const QString& reader) {
  Outcome out;
  try {
    if (reader == "wallpapers") {
      Take(LoadWallpaperList(rec.host(), 1), out);
    } else if (reader == "photos") {
      Take(LoadPhotoSet(rec.host(), 1), out);
    } else if (reader == "book") {
      Take(LoadBookIndex(rec.host(), 1), out);
    } else if (reader == "catalog") {
      Take(LoadCatalog(rec.host(), QStringLiteral("F")), out);
    } else {
      // This reader hands back no result to take a reason from. Returning at all is its success,
      // noted as 1; a failure reaches the handler below with the result still 0 and the reason
      // empty.
      ReadWholeText(rec.host(), AppFilePath(rec.host(), QStringLiteral("BOOK\\README.txt")));
      out.result = 1;
    }
  } catch (const RuntimeError& error) {
    out.texts << error.message();
  }
  // Walking the boxes backwards and prepending keeps them in the order shown, ahead of the error
  // already in the list: boxes A and B with error E give A, B, E.
  for (auto it = rec.desktop.messages.crbegin(); it != rec.desktop.messages.crend(); ++it)
    out.texts.prepend(it->text);
  return out;
}

}  // namespace

class tst_ReaderFailures : public QObject {
  Q_OBJECT
 private slots:
  void runTimeTexts_data();
  void runTimeTexts();
  void unreadableFiles_data();
  void unreadableFiles();
};

// The run-time's table, the two file-access texts among it that were once two
// definitions of one name, and the errors built from it.
void tst_ReaderFailures::runTimeTexts_data() {
  // The enumeration travels through the table as an int, which needs no metatype of its own, and
  // is cast back in the test.
  QTest::addColumn<int>("error");
  QTest::addColumn<int>("number");
  QTest::addColumn<QString>("text");
  QTest::newRow("overflow") << int(RunError::Overflow) << 6 << "オーバーフローしました。";
  QTest::newRow("subscript") << int(RunError::SubscriptOutOfRange) << 9
                             << "インデックスが有効範囲にありません。";
  QTest::newRow("type mismatch") << int(RunError::TypeMismatch) << 13 << "型が一致しません。";
  QTest::newRow("file not found") << int(RunError::FileNotFound) << 53 << "ファイルが見つかりません。";
  QTest::newRow("input past end") << int(RunError::InputPastEnd) << 62
                                  << "ファイルにこれ以上データがありません。";
  QTest::newRow("path/file access") << int(RunError::PathFileAccess) << 75
                                    << "パス/ファイル アクセス エラーです。";
  // The one row with number 0: this text has no run-time number, unlike the path/file access error
  // above it.
  QTest::newRow("invalid path name") << int(RunError::InvalidPathName) << 0 << "パス名が無効です。";
  QTest::newRow("invalid picture") << int(RunError::InvalidPicture) << 481 << "ピクチャが不正です。";
}

void tst_ReaderFailures::runTimeTexts() {
  QFETCH(int, error);
  QFETCH(int, number);
  QFETCH(QString, text);
  const auto e = static_cast<RunError>(error);
  QCOMPARE(RunErrorText(e), text);
  QCOMPARE(RunErrorNumber(e), number);
  // The second argument must come through unchanged as the last member, beside the text and number
  // looked up for the error.
  QCOMPARE(Error::Run(e, 4), (Error{text, number, 4}));
  QCOMPARE(RuntimeError(e).message(), text);
  QCOMPARE(kMsgIndexMissing, QStringLiteral("設定ファイルが見つかりません"));
  QCOMPARE(kMsgError, QStringLiteral("エラーが発生しました"));
}

void tst_ReaderFailures::unreadableFiles_data() {
  QTest::addColumn<QString>("reader");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("kind");  // "long", "fifo" or "limit"
  QTest::addColumn<int>("result");    // 0: a run-time error was raised
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<QString>("reason");
  const QString access = QStringLiteral("パス/ファイル アクセス エラーです。");
  const QString pathName = QStringLiteral("パス名が無効です。");
  const QString missing = QStringLiteral("設定ファイルが見つかりません");
  const QString bookUnreadable = QStringLiteral("設定ファイルを読み込めません");
  const QString catalogUnreadable = QStringLiteral("ファイルを読み込めません");
  const QString wall = QStringLiteral("WALL\\WALL1\\WALL1.ini");
  const QString idol = QStringLiteral("IDOL\\IDOL.INI");
  const QString book = QStringLiteral("BOOK\\AUTHOR01\\AUTHOR01.ini");
  const QString catalog = QStringLiteral("F\\F.INI");
  const QString readme = QStringLiteral("BOOK\\README.txt");
  const QString none;
  QTest::newRow("wallpaper index too long")
      << "wallpapers" << wall << "long" << -1 << QStringList{access} << access;
  QTest::newRow("photo index too long") << "photos" << idol << "long" << -1 << QStringList{access} << access;
  QTest::newRow("book index too long")
      << "book" << book << "long" << -1 << QStringList{bookUnreadable} << bookUnreadable;
  QTest::newRow("catalog too long") << "catalog" << catalog << "long" << -1 << QStringList{}
                                    << catalogUnreadable;
  // A text past the bound shows as a missing one: an empty box.
  QTest::newRow("reading text too long") << "text" << readme << "long" << 1 << QStringList{} << none;
  // Directory searches do not list a FIFO: an index there is missing.
  QTest::newRow("wallpaper index a FIFO")
      << "wallpapers" << wall << "fifo" << -1 << QStringList{missing} << missing;
  QTest::newRow("book index a FIFO") << "book" << book << "fifo" << -1 << QStringList{missing} << missing;
  QTest::newRow("catalog a FIFO") << "catalog" << catalog << "fifo" << -1 << QStringList{missing} << missing;
  QTest::newRow("reading text a FIFO") << "text" << readme << "fifo" << 0 << QStringList{pathName} << none;
  QTest::newRow("photo index at the limit") << "photos" << idol << "limit" << 1 << QStringList{} << none;
  QTest::newRow("book index at the limit") << "book" << book << "limit" << 1 << QStringList{} << none;
  QTest::newRow("catalog at the limit") << "catalog" << catalog << "limit" << 1 << QStringList{} << none;
}

void tst_ReaderFailures::unreadableFiles() {
  QFETCH(QString, reader);
  QFETCH(QString, file);
  QFETCH(QString, kind);
  QFETCH(int, result);
  QFETCH(QStringList, texts);
  QFETCH(QString, reason);
  RecordingHost rec;
  std::filesystem::path host;
  if (kind == "fifo") {
    // The replacement works in place, so it is made on a copy and the row's own name keeps its
    // backslashes.
    host = rec.discFolder() / QString(file).replace(QLatin1Char('\\'), QLatin1Char('/')).toStdString();
    QVERIFY(test::MakeFifo(host));
  } else {
    // A file each reader takes, whose tail of empty lines (past the count,
    // or lines the reader skips) runs to the wanted length.
    QByteArray bytes = reader == "photos"    ? QByteArray("S01_,36,1\r\n")
                       : reader == "catalog" ? QByteArray("1,5\r\n[0:A]1\r\na~b~c\r\n")
                                             : QByteArray("W\r\n1\r\nA~a.ebk\r\n");
    // One byte over the limit is the shortest file that is too long, so an off-by-one in the size
    // check would show.
    const qsizetype length = kind == "limit" ? kMaxTextFileBytes : kMaxTextFileBytes + 1;
    // The padding is the wanted length less what is already there, so the total is exact whichever
    // of the three beginnings was chosen.
    bytes.append(QByteArray(length - bytes.size(), '\r'));
    host = rec.WriteDiscFile(file, bytes);
  }
  // Declared outside the lambda so that the reader's outcome survives the call. Opening a FIFO
  // that has no writer can wait forever, hence the watch on the call; if it reports blocking, the
  // test ends here and the outcome is not compared.
  Outcome out;
  QVERIFY2(test::ReturnsWithoutBlocking(host, [&] { out = RunReader(rec, reader); }),
           "the reader waited on the file");
  QCOMPARE(out.result, result);
  QCOMPARE(out.texts, texts);
  QCOMPARE(out.reason, reason);
}

QTEST_GUILESS_MAIN(tst_ReaderFailures)
#include "tst_ReaderFailures.moc"
