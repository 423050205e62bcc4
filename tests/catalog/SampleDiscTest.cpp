// The software collections of the sample disc: every catalog reads, every
// entry's file is where its list window looks, and together they hold every
// install kind and extension the installer tells apart.
#include "catalog/Catalog.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtTest>

using namespace korimax;

// Reads the seven catalogs with the program's own parser and looks up each entry on the host file
// system. One object runs all the rows, so the kinds and extensions gathered by the first test add
// up over the collections. The second test then checks the totals, which works only because Qt
// Test runs the slots in the order they are declared.
class SampleDiscTest : public QObject {
  Q_OBJECT

 private slots:
  void collections_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("inCategoryFolders");
    QTest::addColumn<int>("categories");
    QTest::newRow("HIGH") << "HIGH" << true << 1;
    QTest::newRow("FREE") << "FREE" << true << 6;
    QTest::newRow("SHARE") << "SHARE" << true << 6;
    QTest::newRow("EXCEL") << "EXCEL" << false << 1;
    QTest::newRow("FONT") << "FONT" << false << 1;
    QTest::newRow("SKIN") << "SKIN" << false << 1;
    QTest::newRow("SCR") << "SCR" << false << 1;
  }

  void collections() {
    QFETCH(QString, folder);
    QFETCH(bool, inCategoryFolders);
    QFETCH(int, categories);
    const QDir disc(QStringLiteral(KORIMAX_SAMPLE_DISC));
    QFile ini(disc.filePath(folder + "/" + folder + ".INI"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    // The line ends must be those of DOS, so a copy converted to bare line feeds fails here.
    QVERIFY(bytes.contains("\r\n"));
    const auto read = ParseCatalog(DecodeCp932(bytes));
    QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().text));
    const Catalog& c = *read;
    QCOMPARE(c.CategoryCount, categories);
    QVERIFY(QFileInfo(disc.filePath(folder + "/" + folder + ".txt")).isFile());
    for (int k = 0; k < categories; ++k) {
      // An empty category would pass the loop below without testing anything.
      QVERIFY2(c.CategoryItemCounts(k) > 0, qPrintable(QString::number(k)));
      // An entry of FREE in a category NET lies in FREE/NET, while one of FONT lies in FONT
      // itself.
      const QString place = inCategoryFolders ? folder + "/" + c.CategoryNames(k) : folder;
      for (int j = 0; j < c.CategoryItemCounts(k); ++j) {
        const QFileInfo file(disc.filePath(place + "/" + c.ItemFiles(k, j)));
        QVERIFY2(c.ItemKinds(k, j) == "FOLDER" ? file.isDir() : file.isFile(),
                 qPrintable(file.filePath()));
        kinds_ << c.ItemKinds(k, j);
        // The last three characters in upper case: tool.lzh gives LZH. A folder entry adds the end
        // of its name too, which does no harm, as only the presence of certain values is tested.
        extensions_ << c.ItemFiles(k, j).right(3).toUpper();
      }
    }
  }

  // Run alone it fails, since the sets are filled by the test before it.
  void everyKindAndExtensionIsThere() {
    for (const char* kind : {"", "DOS", "LHA32", "ZIP32", "ROOT", "FOLDER", "COPY", "LAU", "NOTICE"})
      QVERIFY2(kinds_.contains(QString::fromLatin1(kind)), kind);
    for (const char* ext : {"EXE", "LZH", "ZIP", "HTM"})
      QVERIFY2(extensions_.contains(QString::fromLatin1(ext)), ext);
    const QDir disc(QStringLiteral(KORIMAX_SAMPLE_DISC));
    QVERIFY(QFileInfo(disc.filePath("DLL/DLL.EXE")).isFile());
    QVERIFY(QFileInfo(disc.filePath("LHASA017/LHASA.EXE")).isFile());
  }

 private:
  QSet<QString> kinds_;
  QSet<QString> extensions_;
};

QTEST_GUILESS_MAIN(SampleDiscTest)
#include "SampleDiscTest.moc"
