// A killed run's temporary files are told by their names and removed by the
// next run once their writer is gone; what a running writer, another user
// or a link holds stays.
#include "platform/Temporaries.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace korimax;
namespace fs = std::filesystem;

// Checks how a temporary file's name gives away the process that wrote it, and what the clean-up
// does with that knowledge. The first test reads process numbers out of names, with 0 for a name
// that is not a temporary's. The second builds a folder tree holding files of an ended process, of
// this running one and of nobody, then cleans it once and looks at what is left.
class tst_Temporaries : public QObject {
  Q_OBJECT

 private slots:
  void namesTellTheirWriter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pid");
    QTest::newRow("extraction") << ".korimax-123-4" << 123;
    // The number stands after ".part-" and before the count: here 55, with the file's own dots
    // left out of account.
    QTest::newRow("copy") << ".TOP.BMP.part-55-0" << 55;
    QTest::newRow("copy of a name with a blank") << ".my file.txt.part-7-12" << 7;
    QTest::newRow("not hidden") << "korimax-123-4" << 0;
    QTest::newRow("no count") << ".korimax-123-" << 0;
    QTest::newRow("count not a number") << ".a.part-1-2x" << 0;
    QTest::newRow("an ordinary hidden file") << ".bashrc" << 0;
    // No file name stands between the leading dot and "part", so this is not the name of a copy.
    QTest::newRow("a disc file named like part") << ".part-3-4" << 0;
  }
  void namesTellTheirWriter() {
    QFETCH(QString, name);
    QFETCH(int, pid);
    QCOMPARE(int(TemporaryWriter(name.toStdString())), pid);
  }

  void deadWritersFilesGo() {
    QProcess ended;
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForStarted());
    const qint64 dead = ended.processId();
    // Once the child has ended and been waited for, its number belongs to no running process,
    // which makes it a dead writer.
    QVERIFY(ended.waitForFinished());
    const std::string d = std::to_string(dead), live = std::to_string(::getpid());

    QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    // Lies beside the tree that is cleaned and is reached from it through a link, to show that the
    // link is not followed.
    const fs::path outside = root / "outside.txt";
    std::ofstream(outside) << "keep";
    fs::create_directories(root / "tree" / "FREE" / "clock");
    const fs::path in = root / "tree" / "FREE" / "clock";
    for (const std::string& name :
         std::vector<std::string>{".korimax-" + d + "-0", ".clock.exe.part-" + d + "-3",
                                  ".korimax-" + live + "-1", "clock.exe", ".hidden"})
      std::ofstream(in / name) << "x";
    fs::create_symlink(outside, in / (".korimax-" + d + "-9"));
    fs::create_directories(in / (".korimax-" + d + "-5"));

    // Four entries carry the dead number, but the link and the folder are not regular files, so
    // the count is 2.
    QCOMPARE(RemoveDeadTemporaries(root / "tree"), 2);
    QVERIFY(!fs::exists(in / (".korimax-" + d + "-0")));
    QVERIFY(!fs::exists(in / (".clock.exe.part-" + d + "-3")));
    QVERIFY(fs::exists(in / (".korimax-" + live + "-1")));  // its writer runs
    QVERIFY(fs::exists(in / "clock.exe"));
    QVERIFY(fs::exists(in / ".hidden"));
    QVERIFY(fs::is_symlink(in / (".korimax-" + d + "-9")));
    QVERIFY(fs::is_directory(in / (".korimax-" + d + "-5")));
    QVERIFY(fs::exists(outside));
  }
};

QTEST_GUILESS_MAIN(tst_Temporaries)
#include "tst_Temporaries.moc"
