// The catalog reader: header, sections, entries, number reading, failures.
#include "catalog/Catalog.h"
#include "tests/support/RecordingHost.h"

#include <QtTest>

using namespace korimax;

namespace {

// Everything a catalog holds for categories 0..shown-1, one line per
// category: "c name count | file/title/note/kind; ...". Entries are listed up
// to the category's count.
QString Dump(const Catalog& c, int shown) {
  // The first line is "count,capacity @current", and after it comes one line for each category
  // asked for. A category that never had a section prints an empty name between its two blanks, as
  // in "2  0 | ".
  QStringList lines;
  lines << QStringLiteral("%1,%2 @%3").arg(c.CategoryCount).arg(c.ItemCapacity).arg(c.CurrentCategory);
  for (int k = 0; k < shown; ++k) {
    QStringList entries;
    // A negative count makes this loop run zero times, so "[1:B]-3" prints "1 B -3 | ": the stored
    // count shows, with no entries.
    for (int j = 0; j < c.CategoryItemCounts(k); ++j)
      entries << QStringList{c.ItemFiles(k, j), c.ItemTitles(k, j), c.ItemNotes(k, j), c.ItemKinds(k, j)}
                     .join(QLatin1Char('/'));
    // Chained arg() calls fill the lowest marker left in the whole string, including text put in
    // by an earlier call. Test names must therefore hold no "%3" or the like.
    lines << QStringLiteral("%1 %2 %3 | %4")
                 .arg(k)
                 .arg(c.CategoryNames(k))
                 .arg(c.CategoryItemCounts(k))
                 .arg(entries.join(QStringLiteral("; ")));
  }
  return lines.join(QLatin1Char('\n'));
}

// The separator goes between lines only, so the last line has no line end and a list of one has
// none at all. Add an empty string at the end to get a closing CR LF.
QString Crlf(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

}  // namespace

// Each slot with a _data partner runs once for every row of it. The row name appears in the test
// output, so it states the rule under test.
class tst_Catalog : public QObject {
  Q_OBJECT

 private slots:
  void workedExample() {
    // The header gives six categories of up to 50 entries. Only 0 and 1 get a section, and the
    // last of these sets CurrentCategory, hence "@1". The second entry has three fields, so its
    // kind is empty and its printed form ends in "/".
    const QString text = Crlf({
        QStringLiteral("6,50"),
        QString(),
        QStringLiteral("[0:NET]1"),
        QStringLiteral("clock.lzh~Clock Sync 1.2~Sets the PC clock from a time server~ROOT"),
        QStringLiteral("[1:GRAPH]1"),
        QStringLiteral("viewer.zip~Photo Viewer 0.9~Shows and converts pictures"),
    });
    Catalog c;
    // Into fills the catalog and returns 1 on success; the failure tests expect -1 from it.
    QCOMPARE(ParseCatalog(text).Into(c), 1);
    QCOMPARE(Dump(c, 6),
             QStringLiteral("6,50 @1\n"
                            "0 NET 1 | clock.lzh/Clock Sync 1.2/Sets the PC clock from a time "
                            "server/ROOT\n"
                            "1 GRAPH 1 | viewer.zip/Photo Viewer 0.9/Shows and converts pictures/\n"
                            "2  0 | \n3  0 | \n4  0 | \n5  0 | "));
  }

  void reads_data() {
    QTest::addColumn<QString>("text");
    // The number of categories Dump prints. It may be smaller than the header's count, and 0
    // leaves only the first line.
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("dump");

    // The sections come in the order 1, 0. Storage goes by the number in the bracket, so the dump
    // is in index order while "@0" names the section read last.
    QTest::newRow("CR-only line ends") << QStringLiteral("2,5\r[1:B]1\ra~b~c\r[0:A]1\rd~e~f\r") << 2
                                       << QStringLiteral("2,5 @0\n0 A 1 | d/e/f/\n1 B 1 | a/b/c/");
    // "[0:A]\n2" is a single line whose count text "\n2" reads as 2. In the same way "a~b\nx~c" is
    // one entry with the second field "b\nx".
    QTest::newRow("a line feed alone does not end a line, and numbers skip it")
        << QStringLiteral("1,5\r\n[0:A]\n2\r\na~b\nx~c\r\nd~e~f") << 1
        << QStringLiteral("1,5 @0\n0 A 2 | a/b\nx/c/; d/e/f/");
    QTest::newRow("blanks around the header's comma, leading blanks on a section")
        << Crlf({"6 , 40", "  [2:GRAPH]1  ", "  g.lzh ~ Graph ~ Draws  "}) << 3
        << QStringLiteral("6,40 @2\n0  0 | \n1  0 | \n2 GRAPH 1 | g.lzh/Graph/Draws/");
    // Trimming the tab as well would turn "\t[1:X]1" into a section that takes the next line as
    // its entry. As a remark it leaves category 1 empty. The header still reads as 2 because
    // number reading skips tabs.
    QTest::newRow("only blanks are trimmed, tabs stay; a tab before [ makes a remark")
        << Crlf({"\t2,5", "\t[1:X]1", "[0:\tA ]1", "\tf\t~t~n"}) << 2
        << QStringLiteral("2,5 @0\n0 \tA 1 | \tf\t/t/n/\n1  0 | ");
    // Text is skipped only once the announced entries are complete. While entries are still due, a
    // blank line is a failure, as failures_data shows.
    QTest::newRow("remarks and blank lines between sections are skipped")
        << Crlf({"3,5", "; remark", "", "[0:A]1", "a~b~c", "text after the entries", "  ", "[2:C]1", "e~f~g"})
        << 3 << QStringLiteral("3,5 @2\n0 A 1 | a/b/c/\n1  0 | \n2 C 1 | e/f/g/");
    // "[2:C]" has no count and reads as 0, so "x~y~z" is no entry of it but a remark.
    QTest::newRow("counts of zero and below give empty categories")
        << Crlf({"3,5", "[0:A]0", "[1:B]-3", "[2:C]", "x~y~z"}) << 3
        << QStringLiteral("3,5 @2\n0 A 0 | \n1 B -3 | \n2 C 0 | ");
    // The rounding decides which lines are entries. If 2.5 became 3, "[1:B]3.5" would be taken as
    // the third entry of A and fail for having too few fields.
    QTest::newRow("2.5 is read as 2 and 3.5 as 4")
        << Crlf({"2,9", "[0:A]2.5", "a~1~1", "b~2~2", "[1:B]3.5", "c~1~1", "d~2~2", "e~3~3", "f~4~4"}) << 2
        << QStringLiteral("2,9 @1\n0 A 2 | a/1/1/; b/2/2/\n1 B 4 | c/1/1/; d/2/2/; e/3/3/; f/4/4/");
    // "+ 2 x" gives 2, "1 2" gives 12 and " 1 1 " gives 11, since blanks between digits are
    // skipped. "0.4" rounds to category 0, and "1a2" stops at the letter and gives 1.
    QTest::newRow("number reading: sign, blanks inside, stops at the first other character")
        << Crlf({"+ 2 x,1 2", "[ 1 :A] 1 1 ", "1~1~1", "2~2~2", "3~3~3", "4~4~4", "5~5~5", "6~6~6", "7~7~7",
                 "8~8~8", "9~9~9", "10~10~10", "11~11~11", "[0.4:B]1a2", "b~b~b"})
        << 2
        << QStringLiteral(
               "2,12 @0\n0 B 1 | b/b/b/\n1 A 11 | 1/1/1/; 2/2/2/; 3/3/3/; 4/4/4/; "
               "5/5/5/; 6/6/6/; 7/7/7/; 8/8/8/; 9/9/9/; 10/10/10/; 11/11/11/");
    // LHA and ZIP are stored as LHA32 and ZIP32, yet the stored form is not accepted as input:
    // "j~j~j~LHA32" gives an empty kind, just as the wrongly cased "rOOT" does.
    QTest::newRow("keywords: exact case after trimming, every code")
        << Crlf({"1,12", "[0:K]11", "a~a~a~DOS", "b~b~b~LHA", "c~c~c~ZIP", "d~d~d~ ROOT ", "e~e~e~FOLDER",
                 "f~f~f~COPY", "g~g~g~LAU", "h~h~h~NOTICE", "i~i~i~rOOT", "j~j~j~LHA32", "k~k~k~"})
        << 1
        << QStringLiteral(
               "1,12 @0\n0 K 11 | a/a/a/DOS; b/b/b/LHA32; c/c/c/ZIP32; d/d/d/ROOT; "
               "e/e/e/FOLDER; f/f/f/COPY; g/g/g/LAU; h/h/h/NOTICE; i/i/i/; j/j/j/; "
               "k/k/k/");
    // "b~t~" has three fields, the last one empty. That meets the minimum, whereas "a~b" with two
    // is a failure.
    QTest::newRow("fields after the fourth are ignored; an empty title stays empty")
        << Crlf({"1,2", "[0:A]2", "a~~n~COPY~x~y", "b~t~"}) << 1
        << QStringLiteral("1,2 @0\n0 A 2 | a//n/COPY; b/t//");
    // Both ways to have no kind are covered: x has no fourth field and must clear the old ROOT,
    // and y has an unknown keyword and must clear the old LAU.
    QTest::newRow(
        "a later section replaces name and count, overwrites the first entries, "
        "and an entry without a kind does not inherit one")
        << Crlf(
               {"1,5", "[0:OLD]3", "a~a~a~ROOT", "b~b~b~LAU", "c~c~c~DOS", "[0:NEW]2", "x~x~x", "y~y~y~rOOT"})
        << 1 << QStringLiteral("1,5 @0\n0 NEW 2 | x/x/x/; y/y/y/");
    QTest::newRow("CurrentCategory stays at the last section: 0, 1, 5")
        << Crlf({"6,1", "[0:A]0", "[1:B]0", "[5:F]0"}) << 0 << QStringLiteral("6,1 @5");
    QTest::newRow("Japanese names and a header without sections")
        << Crlf({"1,1", "ソフト一覧"}) << 1 << QStringLiteral("1,1 @0\n0  0 | ");
  }

  void reads() {
    QFETCH(QString, text);
    QFETCH(int, shown);
    QFETCH(QString, dump);
    // A new catalog for each row keeps entries of an earlier row out of the dump.
    Catalog c;
    QCOMPARE(ParseCatalog(text).Into(c), 1);
    QCOMPARE(Dump(c, shown), dump);
  }

  void overwrittenEntriesBeyondTheNewCountStayUnlisted() {
    Catalog c;
    // The second section writes row 0 only and leaves rows 1 and 2 as the first one filled them.
    // Code that lists entries must stop at CategoryItemCounts.
    QCOMPARE(ParseCatalog(Crlf({"1,5", "[0:A]3", "a~a~a", "b~b~b", "c~c~c~ROOT", "[0:A]1", "x~x~x"})).Into(c),
             1);
    QCOMPARE(int(c.CategoryItemCounts(0)), 1);
    QCOMPARE(c.ItemFiles(0, 0), QStringLiteral("x"));
    // Cells past the count keep the old text but are not valid entries.
    QCOMPARE(c.ItemFiles(0, 2), QStringLiteral("c"));
  }

  void unfilledCellsReadEmpty() {
    Catalog c;
    QCOMPARE(ParseCatalog(Crlf({"6,50", "[0:A]1", "a~b~c"})).Into(c), 1);
    QCOMPARE(int(c.CategoryItemCounts(3)), 0);
    QCOMPARE(c.CategoryNames(3), QString());
    // Row 1 is just past the count and row 49 is the last one within the capacity of 50. Both are
    // legal to read and give empty text.
    QCOMPARE(c.ItemFiles(0, 1), QString());
    QCOMPARE(c.ItemKinds(0, 49), QString());
    QCOMPARE(c.ItemTitles(5, 0), QString());
    // Indexes outside the table, below zero or far above the six categories, also read as empty or
    // 0.
    QCOMPARE(c.ItemNotes(-1, 0), QString());
    QCOMPARE(int(c.CategoryItemCounts(40000)), 0);
  }

  // A tiny file announcing enormous tables: the read must neither allocate
  // them nor fail (a dense table here would be 4 * 10^18 cells).
  void hugeAnnouncedCountsAllocateNothing() {
    Catalog c;
    // 32767 is the highest category number that is accepted; 40000 is refused in failures_data
    // even when the header allows it.
    QCOMPARE(ParseCatalog(Crlf({"2000000000,2000000000", "[32767:LAST]1", "a~b~c"})).Into(c), 1);
    QCOMPARE(c.CategoryCount, 2000000000);
    QCOMPARE(c.ItemCapacity, 2000000000);
    QCOMPARE(int(c.CurrentCategory), 32767);
    QCOMPARE(c.ItemFiles(32767, 0), QStringLiteral("a"));
    Catalog d;
    // Here both numbers fit in 16 bits, but a full table would still have 900 million cells.
    QCOMPARE(ParseCatalog(Crlf({"30000,30000", "[0:A]1", "a~b~c"})).Into(d), 1);
    QCOMPARE(d.ItemTitles(0, 0), QStringLiteral("b"));
  }

  void failures_data() {
    QTest::addColumn<QString>("text");
    // Used in an entry with delimiters, an entry without them and a remark, so the length limit is
    // checked for a line in each of these roles.
    const QString longField(40000, QLatin1Char('x'));
    QTest::newRow("empty file") << QString();
    QTest::newRow("header without a comma") << Crlf({"6 50", "[0:A]0"});
    QTest::newRow("CategoryCount 0") << Crlf({"0,5"});
    QTest::newRow("CategoryCount without a number") << Crlf({"six,5"});
    QTest::newRow("ItemCapacity below 1") << Crlf({"1,-2"});
    // The half goes to the even neighbour 0, which is below the minimum of 1.
    QTest::newRow("ItemCapacity 0.5 rounds to 0") << Crlf({"1,0.5"});
    QTest::newRow("header beyond the whole-number range") << Crlf({"99999999999,1"});
    QTest::newRow("section without a colon") << Crlf({"1,5", "[0 A]0"});
    QTest::newRow("section without a bracket") << Crlf({"1,5", "[0:A 0"});
    QTest::newRow("bracket before the colon") << Crlf({"1,5", "[0]A:0"});
    QTest::newRow("category number equal to CategoryCount") << Crlf({"2,5", "[2:A]0"});
    QTest::newRow("negative category number") << Crlf({"2,5", "[-1:A]0"});
    // The header allows 100000 categories, so the 16-bit limit alone can refuse 40000. The entry
    // count rows below use a large capacity in the same way.
    QTest::newRow("category number beyond 16 bits") << Crlf({"100000,5", "[40000:A]0"});
    QTest::newRow("entry count above ItemCapacity") << Crlf({"1,2", "[0:A]3", "a~a~a", "b~b~b", "c~c~c"});
    QTest::newRow("entry count beyond 16 bits") << Crlf({"1,100000", "[0:A]40000"});
    // 32767.5 lies between 32767 and 32768 and goes to the even 32768, one more than 16 signed
    // bits hold.
    QTest::newRow("entry count 32767.5 rounds past 16 bits") << Crlf({"1,100000", "[0:A]32767.5"});
    QTest::newRow("file ends while entries are due") << Crlf({"1,5", "[0:A]2", "a~b~c"});
    QTest::newRow("entry line with two fields") << Crlf({"1,5", "[0:A]1", "a~b"});
    QTest::newRow("blank line inside a section") << Crlf({"1,5", "[0:A]2", "a~b~c", "", "d~e~f"});
    QTest::newRow("over-long entry line") << Crlf({"1,5", "[0:A]1", QStringLiteral("a~b~") + longField});
    QTest::newRow("over-long entry line without a delimiter") << Crlf({"1,5", "[0:A]1", longField});
    QTest::newRow("over-long remark line") << Crlf({"1,5", longField, "[0:A]0"});
    // One bad section fails the whole read, even though the section before it was complete.
    QTest::newRow("failure after a good section")
        << Crlf({"2,5", "[0:A]1", "a~b~c", "[1:B]1", "only one field"});
  }

  void failures() {
    QFETCH(QString, text);
    Catalog c;
    QCOMPARE(ParseCatalog(text).Into(c), -1);
    // Every defect is described at a line of the file.
    const auto read = ParseCatalog(text);
    // Lines count from 1, and even the empty file must name one.
    QVERIFY(!read.error().text.isEmpty());
    QVERIFY(read.error().line >= 1);
  }

  void numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << QStringLiteral("42") << 42.0;
    QTest::newRow("blanks, tabs and line feeds anywhere") << QStringLiteral(" 1\t2\n3 ") << 123.0;
    QTest::newRow("sign and point") << QStringLiteral("-1.25") << -1.25;
    QTest::newRow("plus sign") << QStringLiteral("+7") << 7.0;
    QTest::newRow("second point stops") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("sign after digits stops") << QStringLiteral("5-3") << 5.0;
    QTest::newRow("no number") << QStringLiteral("abc") << 0.0;
    QTest::newRow("sign alone") << QStringLiteral("-") << 0.0;
    QTest::newRow("point alone") << QStringLiteral(".") << 0.0;
    QTest::newRow("leading point") << QStringLiteral(".5") << 0.5;
    // Reading stops at the "e", so the result is 1 and not 1000.
    QTest::newRow("no exponent") << QStringLiteral("1e3") << 1.0;
    QTest::newRow("full-width digits are no digits") << QStringLiteral("１２") << 0.0;
    // The value is 1e-401, below the smallest double, and must end as zero without an error.
    QTest::newRow("tiny") << (QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1"))
                          << 0.0;
  }

  void numbers() {
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a small relative difference. Against an expected 0.0 that leaves no
    // room, so those rows need an exact zero.
    QCOMPARE(ReadNumber(text), value);
  }

  void roundsHalfToEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    // A tie goes to the even neighbour on both sides of zero: 2.5 to 2, 3.5 to 4, -2.5 to -2.
    // Values off the tie, such as 2.6, go to the nearest whole number.
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("3.5") << 3.5 << 4.0;
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("-2.5") << -2.5 << -2.0;
    QTest::newRow("-3.5") << -3.5 << -4.0;
    QTest::newRow("2.6") << 2.6 << 3.0;
    QTest::newRow("-2.4") << -2.4 << -2.0;
  }

  void roundsHalfToEven() {
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(RoundHalfEven(value), rounded);
  }

  void readerOverTheDisc() {
    test::RecordingHost rh;
    Catalog c;
    // The disc has no catalog yet, so this load must fail with exactly one box. The file is
    // written only afterwards.
    QCOMPARE(LoadCatalog(rh.host(), QStringLiteral("FREE")).Into(c), -1);
    QCOMPARE(rh.desktop.messages.size(), 1);
    QCOMPARE(rh.desktop.messages[0].text, QStringLiteral("設定ファイルが見つかりません"));
    QCOMPARE(rh.desktop.messages[0].buttons, MessageButtons::Ok);
    QCOMPARE(rh.desktop.messages[0].title, QString());

    rh.WriteDiscText(QStringLiteral("FREE\\FREE.INI"),
                     Crlf({"6,50", "[0:ネット]1", "時計.lzh~時計合わせ~説明~ROOT"}));
    QCOMPARE(LoadCatalog(rh.host(), QStringLiteral("FREE")).Into(c), 1);
    QCOMPARE(c.CategoryNames(0), QStringLiteral("ネット"));
    QCOMPARE(c.ItemFiles(0, 0), QStringLiteral("時計.lzh"));
    QCOMPARE(c.ItemKinds(0, 0), QStringLiteral("ROOT"));
    // Still the one box from the first load: a successful load shows none.
    QCOMPARE(rh.desktop.messages.size(), 1);
  }
};

QTEST_GUILESS_MAIN(tst_Catalog)
#include "tst_Catalog.moc"
