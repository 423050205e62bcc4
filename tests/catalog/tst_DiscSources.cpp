// The software collections in the sample disc's sources (the project's disc/
// folder, KORIMAX_DISC_SOURCE): every catalog reads, every entry's file is
// where its list window looks, and together they hold every install kind and
// extension the installer tells apart.
#include "catalog/Catalog.h"
#include "platform/text/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtTest>

using namespace korimax;

namespace {
// Checks the disc sources against their own catalogs, driven by one table of collections.
// ReadCatalog loads a collection's INI file through the same decoding and parsing calls for both
// tests. The first test walks one collection per row and looks for each entry's file on disk; the
// second gathers kinds and extensions over all the collections and checks that the required ones
// occur. Because ReadCatalog reports failure only through Qt Test, its callers have to ask
// currentTestFailed before they use the catalog.
struct Collection {
  const char* folder;
  bool inCategoryFolders;  // the files lie in one folder per category
  int categories;
};

// The folder name also names the catalog: HIGH is read from HIGH/HIGH.INI. Its files lie in
// HIGH/<category name>/, although it has a single category, while those of FONT lie directly in
// FONT/.
const Collection kCollections[] = {
    {"HIGH", true, 1},  {"FREE", true, 6},  {"SHARE", true, 6}, {"EXCEL", false, 1},
    {"FONT", false, 1}, {"SKIN", false, 1}, {"SCR", false, 1},
};

QDir Disc() { return QDir(QStringLiteral(KORIMAX_DISC_SOURCE)); }

// The collection's catalog as the program reads it; a failed check leaves
// the catalog empty.
void ReadCatalog(const QString& folder, Catalog& c) {
  QFile ini(Disc().filePath(folder + "/" + folder + ".INI"));
  QVERIFY(ini.open(QIODevice::ReadOnly));
  const QByteArray bytes = ini.readAll();
  // The sources must keep their CR LF line ends; a checkout or editor that converts them fails
  // here.
  QVERIFY(bytes.contains("\r\n"));
  const auto read = ParseCatalog(DecodeCp932(bytes));
  // error() is asked for only when the read failed, since the message may be built for a good read
  // too.
  QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().text));
  c = *read;
}
}  // namespace

class tst_DiscSources : public QObject {
  Q_OBJECT

 private slots:
  void collections_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("inCategoryFolders");
    QTest::addColumn<int>("categories");
    for (const Collection& c : kCollections)
      QTest::newRow(c.folder) << QString::fromLatin1(c.folder) << c.inCategoryFolders << c.categories;
  }

  void collections() {
    QFETCH(QString, folder);
    QFETCH(bool, inCategoryFolders);
    QFETCH(int, categories);
    const QDir disc = Disc();
    Catalog c;
    ReadCatalog(folder, c);
    // A failed QVERIFY in ReadCatalog returns from that function only, so without this the test
    // would go on with an empty catalog.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(c.CategoryCount, categories);
    QVERIFY(QFileInfo(disc.filePath(folder + "/" + folder + ".txt")).isFile());
    for (int k = 0; k < categories; ++k) {
      // An empty category counts as a failure; otherwise the loop below would pass without
      // checking anything.
      QVERIFY2(c.CategoryItemCounts(k) > 0, qPrintable(QString::number(k)));
      const QString place = inCategoryFolders ? folder + "/" + c.CategoryNames(k) : folder;
      for (int j = 0; j < c.CategoryItemCounts(k); ++j) {
        const QFileInfo file(disc.filePath(place + "/" + c.ItemFiles(k, j)));
        // An entry of kind FOLDER names a directory; every other kind must name a plain file.
        QVERIFY2(c.ItemKinds(k, j) == "FOLDER" ? file.isDir() : file.isFile(), qPrintable(file.filePath()));
      }
    }
  }

  void everyKindAndExtensionIsThere() {
    QSet<QString> kinds;
    QSet<QString> extensions;
    for (const Collection& collection : kCollections) {
      Catalog c;
      ReadCatalog(QString::fromLatin1(collection.folder), c);
      if (QTest::currentTestFailed()) return;
      for (int k = 0; k < c.CategoryCount; ++k) {
        for (int j = 0; j < c.CategoryItemCounts(k); ++j) {
          kinds << c.ItemKinds(k, j);
          // The last three characters stand for the extension, in upper case: "tool.lzh" gives
          // "LZH".
          extensions << c.ItemFiles(k, j).right(3).toUpper();
        }
      }
    }
    // One occurrence anywhere in the collections is enough, and further kinds do not fail the
    // test.
    for (const char* kind : {"", "DOS", "LHA32", "ZIP32", "ROOT", "FOLDER", "COPY", "LAU", "NOTICE"})
      QVERIFY2(kinds.contains(QString::fromLatin1(kind)), kind);
    for (const char* ext : {"EXE", "LZH", "ZIP", "HTM"})
      QVERIFY2(extensions.contains(QString::fromLatin1(ext)), ext);
    const QDir disc = Disc();
    QVERIFY(QFileInfo(disc.filePath("DLL/DLL.EXE")).isFile());
    QVERIFY(QFileInfo(disc.filePath("LHASA017/LHASA.EXE")).isFile());
  }
};

QTEST_GUILESS_MAIN(tst_DiscSources)
#include "tst_DiscSources.moc"
