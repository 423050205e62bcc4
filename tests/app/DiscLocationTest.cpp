// Finding the disc without an argument: beside the executable, else the one
// medium that holds MENU\TOP.bmp (in any letter case).
#include "app/DiscLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace korimax;

class TestDiscLocation : public QObject {
  Q_OBJECT

  QTemporaryDir scratch_;

  QString Make(const QString& relative, bool isFile) {
    const QString path = scratch_.filePath(relative);
    if (!isFile) {
      QDir().mkpath(path);
      return path;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
  }

 private slots:
  void init() {
    QDir(scratch_.path()).removeRecursively();
    QDir().mkpath(scratch_.path());
  }

  void findDisc_data() {
    QTest::addColumn<QStringList>("files");  // relative to the scratch folder
    QTest::addColumn<QString>("expected");   // relative, or empty: ask the reader
    QTest::newRow("beside the executable wins over media")
        << QStringList{"bin/MENU/TOP.bmp", "media/alice/DISC/MENU/TOP.bmp"} << "bin";
    QTest::newRow("the one medium, names in any case")
        << QStringList{"bin/korimax-menu", "media/alice/KORIMAX/menu/top.BMP"}
        << "media/alice/KORIMAX";
    QTest::newRow("a medium under the second root")
        << QStringList{"bin/korimax-menu", "run/alice/CD/MENU/TOP.bmp", "media/alice/USB/x.txt"}
        << "run/alice/CD";
    QTest::newRow("no medium holds the disc")
        << QStringList{"bin/korimax-menu", "media/alice/USB/MENU/other.bmp",
                       "media/alice/CD/TOP.bmp"}
        << "";
    QTest::newRow("a folder named TOP.bmp is no picture")
        << QStringList{"bin/korimax-menu", "media/alice/CD/MENU/TOP.bmp/"} << "";
    QTest::newRow("two media hold a disc")
        << QStringList{"bin/korimax-menu", "media/alice/A/MENU/TOP.bmp",
                       "run/alice/B/MENU/TOP.bmp"}
        << "";
  }

  void findDisc() {
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    for (const QString& f : files) Make(f, !f.endsWith(QLatin1Char('/')));
    QDir().mkpath(scratch_.filePath(QStringLiteral("run/alice")));
    QDir().mkpath(scratch_.filePath(QStringLiteral("media/alice")));
    const QString found =
        FindDisc(scratch_.filePath(QStringLiteral("bin")),
                 {scratch_.filePath(QStringLiteral("media/alice")),
                  scratch_.filePath(QStringLiteral("run/alice")), scratch_.filePath(QStringLiteral("media"))});
    if (expected.isEmpty()) {
      QCOMPARE(found, QString());
    } else {
      QCOMPARE(QFileInfo(found).canonicalFilePath(),
               QFileInfo(scratch_.filePath(expected)).canonicalFilePath());
    }
  }
};

QTEST_GUILESS_MAIN(TestDiscLocation)
#include "DiscLocationTest.moc"
