// The wallpaper index, IDOL.INI and the picture names.
#include "gallery/GalleryIndex.h"
#include "platform/Errors.h"
#include "services/DiscServices.h"
#include "tests/support/RecordingHost.h"

#include <QtTest>

using namespace korimax;

namespace {
// Entries as "file|description", for comparing whole lists in one row.
QStringList Flatten(const WallpaperList& list) {
  QStringList out;
  for (const auto& e : list.Entries) out << e.FileName + QLatin1Char('|') + e.Description;
  return out;
}
}  // namespace

class tst_GalleryIndex : public QObject {
  Q_OBJECT
 private slots:
  void wallpaperIndex_data();
  void wallpaperIndex();
  void announcedCountDoesNotAllocate();
  void photoSet_data();
  void photoSet();
  void readersShowTheirMessages_data();
  void readersShowTheirMessages();
  void readerFindsIndexOfCollection();
  void pictureNames_data();
  void pictureNames();
};

void tst_GalleryIndex::wallpaperIndex_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("result");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("count");
  QTest::addColumn<QStringList>("entries");

  const QString none;
  QTest::newRow("three entries, the last with an empty description")
      << "3\r\nsea_1024.jpg:Harbour at dawn\r\nsea_800.bmp:Harbour at dawn (small)\r\nnight.jpg:" << 1 << none
      << 3
      << QStringList{"sea_1024.jpg|Harbour at dawn", "sea_800.bmp|Harbour at dawn (small)", "night.jpg|"};
  QTest::newRow("a line end after the last entry makes no entry")
      << "2\r\na.jpg:A\r\nb.jpg:B\r\n"
      << 1 << none << 2 << QStringList{"a.jpg|A", "b.jpg|B"};
  QTest::newRow("CR alone ends a line")
      << "2\ra.jpg:A\rb.jpg:B" << 1 << none << 2 << QStringList{"a.jpg|A", "b.jpg|B"};
  QTest::newRow("blanks around the line go, blanks at the colon stay")
      << "2\r\n  sea.jpg:Blue sky  \r\n a.jpg : x " << 1 << none << 2
      << QStringList{"sea.jpg|Blue sky", "a.jpg | x"};
  QTest::newRow("a description ends at its first colon")
      << "1\r\nsea.jpg:10:30 pm" << 1 << none << 1 << QStringList{"sea.jpg|10"};
  QTest::newRow("a count with blanks around it")
      << " 1 \r\na.jpg:A" << 1 << none << 1 << QStringList{"a.jpg|A"};
  QTest::newRow("fewer entry lines than the count: the rest stay empty")
      << "3\r\na.jpg:A\r\nb.jpg:B" << 1 << none << 3 << QStringList{"a.jpg|A", "b.jpg|B"};
  QTest::newRow("a count and no entry line") << "1" << 1 << none << 1 << QStringList{};

  QTest::newRow("empty file") << "" << -1 << RunErrorText(RunError::InputPastEnd) << 0 << QStringList{};
  QTest::newRow("first line not a number")
      << "three\r\na.jpg:A" << -1 << RunErrorText(RunError::TypeMismatch) << 0 << QStringList{};
  QTest::newRow("first line empty") << "\r\na.jpg:A" << -1 << RunErrorText(RunError::TypeMismatch) << 0
                                    << QStringList{};
  QTest::newRow("first line a fraction")
      << "2.5\r\na.jpg:A" << -1 << RunErrorText(RunError::TypeMismatch) << 0 << QStringList{};
  QTest::newRow("count beyond 32 bits")
      << "2147483648\r\na.jpg:A" << -1 << RunErrorText(RunError::Overflow) << 0 << QStringList{};
  QTest::newRow("count 0") << "0\r\na.jpg:A" << -1 << RunErrorText(RunError::SubscriptOutOfRange) << 0
                           << QStringList{};
  QTest::newRow("count negative") << "-2\r\na.jpg:A" << -1 << RunErrorText(RunError::SubscriptOutOfRange) << 0
                                  << QStringList{};
  QTest::newRow("an entry line without a colon")
      << "2\r\na.jpg:A\r\nsea.jpg" << -1 << RunErrorText(RunError::SubscriptOutOfRange) << 0 << QStringList{};
  QTest::newRow("a blank line after line 1")
      << "2\r\na.jpg:A\r\n  \r\nb.jpg:B" << -1 << RunErrorText(RunError::SubscriptOutOfRange) << 0
      << QStringList{};
  QTest::newRow("one more empty line at the end")
      << "2\r\na.jpg:A\r\nb.jpg:B\r\n\r\n"
      << -1 << RunErrorText(RunError::SubscriptOutOfRange) << 0 << QStringList{};
  QTest::newRow("more entry lines than the count")
      << "2\r\na:1\r\nb:2\r\nc:3" << -1 << RunErrorText(RunError::SubscriptOutOfRange) << 0 << QStringList{};
  QTest::newRow("a line too long for the field walk")
      << "1\r\na.jpg:" + QString(40000, QLatin1Char('x')) << -1 << RunErrorText(RunError::Overflow) << 0
      << QStringList{};
}

void tst_GalleryIndex::wallpaperIndex() {
  QFETCH(QString, text);
  QFETCH(int, result);
  QFETCH(QString, message);
  QFETCH(int, count);
  QFETCH(QStringList, entries);

  const auto r = ParseWallpaperList(text);
  QCOMPARE(r.ok() ? 1 : -1, result);
  if (result != 1) {
    QCOMPARE(r.error().text, message);
    return;
  }
  QCOMPARE(r->PictureCount, count);
  QCOMPARE(Flatten(*r), entries);
  // Entries the file did not fill read as empty, up to the count.
  const auto& last = r->Entry(count);
  if (entries.size() < count) {
    QVERIFY(last.FileName.isEmpty());
    QVERIFY(last.Description.isEmpty());
  } else {
    QCOMPARE(last.FileName + QLatin1Char('|') + last.Description, entries.last());
  }
}

void tst_GalleryIndex::announcedCountDoesNotAllocate() {
  const auto r = ParseWallpaperList(QStringLiteral("2000000000\r\na.jpg:A\r\nb.jpg:B"));
  QVERIFY(r.ok());
  QCOMPARE(r->PictureCount, 2000000000);
  QCOMPARE(r->Entries.size(), std::size_t{2});
  QCOMPARE(r->Entry(2).FileName, QStringLiteral("b.jpg"));
  QVERIFY(r->Entry(1999999999).FileName.isEmpty());
  QVERIFY(r->Entry(2000000000).Description.isEmpty());
}

void tst_GalleryIndex::photoSet_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("k");
  QTest::addColumn<int>("result");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<int>("count");
  QTest::addColumn<QString>("extra");

  const QString two = QStringLiteral("S01_,36,1\r\nS02_, 24 ,2");
  const QString none;
  QTest::newRow("set 1") << two << 1 << 1 << none << "S01_" << 36 << "1";
  QTest::newRow("set 2, blanks around the count") << two << 2 << 1 << none << "S02_" << 24 << "2";
  QTest::newRow("extra trimmed, inner blank kept")
      << "S01_,36,1\r\nS02_, 24 ,x y " << 2 << 1 << none << "S02_" << 24 << "x y";
  QTest::newRow("prefix trimmed") << "S01_,36,1\r\n S02_ ,24,2" << 2 << 1 << none << "S02_" << 24 << "2";
  QTest::newRow("fields after the third are dropped") << "A_,5,e,f,g" << 1 << 1 << none << "A_" << 5 << "e";
  QTest::newRow("blank lines are counted") << "\r\n  \r\nC_,7,z" << 3 << 1 << none << "C_" << 7 << "z";
  QTest::newRow("lines before the set are not split")
      << "junk\r\nB_,2,y" << 2 << 1 << none << "B_" << 2 << "y";
  QTest::newRow("lines after the set are not read") << "A_,1,x\r\njunk" << 1 << 1 << none << "A_" << 1 << "x";
  QTest::newRow("a count of 0 is read as it is") << "A_,0,x" << 1 << 1 << none << "A_" << 0 << "x";
  QTest::newRow("a negative count is read as it is") << "A_,-3,x" << 1 << 1 << none << "A_" << -3 << "x";
  QTest::newRow("the largest count") << "A_,2147483647,x" << 1 << 1 << none << "A_" << 2147483647 << "x";

  QTest::newRow("fewer lines than the set number") << two << 3 << -1 << none << "" << 0 << "";
  QTest::newRow("the set's line blank") << two + "\r\n   " << 3 << -1 << none << "" << 0 << "";
  QTest::newRow("the set's line empty") << "\r\nS02_,24,2" << 1 << -1 << none << "" << 0 << "";
  QTest::newRow("empty file") << "" << 1 << -1 << none << "" << 0 << "";
  QTest::newRow("set number 0") << two << 0 << -1 << none << "" << 0 << "";
  QTest::newRow("two fields") << "S01_,36,1\r\nS02_,24" << 2 << -1
                              << RunErrorText(RunError::SubscriptOutOfRange) << "" << 0 << "";
  QTest::newRow("one field") << "S01_" << 1 << -1 << RunErrorText(RunError::SubscriptOutOfRange) << "" << 0
                             << "";
  QTest::newRow("count not a number")
      << "S01_,many,1" << 1 << -1 << RunErrorText(RunError::TypeMismatch) << "" << 0 << "";
  QTest::newRow("count empty") << "S01_, ,1" << 1 << -1 << RunErrorText(RunError::TypeMismatch) << "" << 0
                               << "";
  QTest::newRow("count beyond 32 bits")
      << "S01_,2147483648,1" << 1 << -1 << RunErrorText(RunError::Overflow) << "" << 0 << "";
}

void tst_GalleryIndex::photoSet() {
  QFETCH(QString, text);
  QFETCH(int, k);
  QFETCH(int, result);
  QFETCH(QString, message);
  QFETCH(QString, prefix);
  QFETCH(int, count);
  QFETCH(QString, extra);

  const auto r = ParsePhotoSet(text, k);
  QCOMPARE(r.ok() ? 1 : -1, result);
  if (result != 1) {
    QCOMPARE(r.error().text, message);
    return;
  }
  QCOMPARE(r->Prefix, prefix);
  QCOMPARE(r->PictureCount, count);
  QCOMPARE(r->Extra, extra);
}

// The readers over a disc: which failure shows which message, and the
// record that a success fills.
void tst_GalleryIndex::readersShowTheirMessages_data() {
  QTest::addColumn<QString>("reader");  // "wall" or "idol"
  QTest::addColumn<bool>("writeFile");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("result");
  QTest::addColumn<QStringList>("messages");

  QTest::newRow("wallpaper index missing") << "wall" << false << "" << -1 << QStringList{kMsgIndexMissing};
  QTest::newRow("wallpaper index unreadable")
      << "wall" << true << "abc" << -1 << QStringList{RunErrorText(RunError::TypeMismatch)};
  QTest::newRow("wallpaper index short") << "wall" << true << "3\r\na.jpg:海" << 1 << QStringList{};
  QTest::newRow("IDOL.INI missing") << "idol" << false << "" << -1 << QStringList{kMsgIndexMissing};
  QTest::newRow("IDOL.INI set line with two fields")
      << "idol" << true << "A_,1,x\r\nB_,2" << -1 << QStringList{RunErrorText(RunError::SubscriptOutOfRange)};
  QTest::newRow("IDOL.INI without the set") << "idol" << true << "A_,1,x" << -1 << QStringList{};
  QTest::newRow("IDOL.INI with the set") << "idol" << true << "A_,1,x\r\nB_,2,アイドル" << 1 << QStringList{};
}

void tst_GalleryIndex::readersShowTheirMessages() {
  QFETCH(QString, reader);
  QFETCH(bool, writeFile);
  QFETCH(QString, text);
  QFETCH(int, result);
  QFETCH(QStringList, messages);

  test::RecordingHost rec;
  const bool wall = reader == QLatin1String("wall");
  if (writeFile) rec.WriteDiscText(wall ? "WALL\\WALL2\\WALL2.ini" : "IDOL\\IDOL.INI", text);

  if (wall) {
    WallpaperList list;
    QCOMPARE(LoadWallpaperList(rec.host(), 2).Into(list), result);
    if (result == 1) {
      QCOMPARE(list.PictureCount, 3);
      QCOMPARE(list.Entry(1).Description, QStringLiteral("海"));
    }
  } else {
    PhotoSet set;
    QCOMPARE(LoadPhotoSet(rec.host(), 2).Into(set), result);
    if (result == 1) {
      QCOMPARE(set.Prefix, QStringLiteral("B_"));
      QCOMPARE(set.Extra, QStringLiteral("アイドル"));
    }
  }
  QStringList shown;
  for (const auto& m : rec.desktop.messages) {
    QCOMPARE(m.buttons, MessageButtons::Ok);
    QVERIFY(m.title.isEmpty());
    shown << m.text;
  }
  QCOMPARE(shown, messages);
}

void tst_GalleryIndex::readerFindsIndexOfCollection() {
  test::RecordingHost rec;
  // The disc's letter case does not matter.
  rec.WriteDiscText("WALL\\wall3\\Wall3.INI", "1\r\nx.jpg:three");
  rec.WriteDiscText("WALL\\WALL10\\WALL10.ini", "1\r\ny.jpg:ten");
  WallpaperList list;
  QCOMPARE(LoadWallpaperList(rec.host(), 3).Into(list), 1);
  QCOMPARE(list.Entry(1).Description, QStringLiteral("three"));
  QCOMPARE(LoadWallpaperList(rec.host(), 10).Into(list), 1);
  QCOMPARE(list.Entry(1).Description, QStringLiteral("ten"));
  QCOMPARE(LoadWallpaperList(rec.host(), 1).Into(list), -1);
  QCOMPARE(rec.desktop.messages.size(), 1);
}

void tst_GalleryIndex::pictureNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("expected");

  QTest::newRow("number 1") << PictureNumber(1) << "01";
  QTest::newRow("number 9") << PictureNumber(9) << "09";
  QTest::newRow("number 10") << PictureNumber(10) << "10";
  QTest::newRow("number 123") << PictureNumber(123) << "123";
  QTest::newRow("photo 7") << PhotoPath("S01_", 7) << "IDOL\\S01_07.JPG";
  QTest::newRow("thumbnail 7") << ThumbnailPath("S01_", 7) << "IDOL\\INDEX\\S01_07.JPG";
  QTest::newRow("photo 100") << PhotoPath("S01_", 100) << "IDOL\\S01_100.JPG";
  QTest::newRow("profile text") << ProfilePath("S01_") << "IDOL\\S01_.TXT";
  QTest::newRow("a prefix reaching into a folder") << PhotoPath("SUB\\S01_", 2) << "IDOL\\SUB\\S01_02.JPG";
  QTest::newRow("wallpaper index 3") << WallpaperIndexPath(3) << "WALL\\WALL3\\WALL3.ini";
  QTest::newRow("wallpaper index 10") << WallpaperIndexPath(10) << "WALL\\WALL10\\WALL10.ini";
  QTest::newRow("wallpaper file unchanged") << WallpaperPath(2, " Sea 1.jpg") << "WALL\\WALL2\\ Sea 1.jpg";
}

void tst_GalleryIndex::pictureNames() {
  QFETCH(QString, name);
  QFETCH(QString, expected);
  QCOMPARE(name, expected);
}

QTEST_GUILESS_MAIN(tst_GalleryIndex)
#include "tst_GalleryIndex.moc"
