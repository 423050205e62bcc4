// Unpacks the shell starts from a command line, with the real extraction:
// a bomb that lies about its sizes stops at what it declares, and its box
// says so in English as well, to the end of the text.
#include "platform//archive/Archive.h"
#include "platform/disc/DiscFileSystem.h"
#include "platform/qt/QtShell.h"
#include "platform/text/English.h"
#include "tests/support/TestData.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace korimax;
namespace fs = std::filesystem;

// Runs a QtShell, with ExtractArchive as its extraction callback, on an LHASA command line that
// names a zip on a temporary Q: disc. A polling timer records the text of the modal box and closes
// it while the test waits. The files left under the desktop folder are then checked, and the
// recorded text is put through the English translation.
class tst_ShellUnpack : public QObject {
  Q_OBJECT

 private slots:
  void aLyingBombStopsAtItsDeclaredSizes() {
    QTemporaryDir scratch;
    const fs::path root = fs::canonical(scratch.path().toStdString());
    const fs::path disc = root / "disc";
    const fs::path desktop = root / "home" / "Desktop";
    fs::create_directories(disc / "LHASA017");
    fs::create_directories(desktop);
    std::ofstream(disc / "LHASA017" / "LHASA.EXE") << "MZ";
    fs::copy_file(korimax::test::TestDataPath() / "archive/hostile/bomb_lying.zip", disc / "BOMB.ZIP");
    DiscFileSystem files(DriveLayout{disc, QLatin1Char('Q'), desktop});
    QtShell shell(files,
                  [](const fs::path& archive, const fs::path& destination, const ExtractOptions& options) {
                    return ExtractArchive(archive, destination, options);
                  });
    QString boxText;
    QTimer closer;
    // A modal box runs its own event loop, in which this timer still fires; the text is read
    // before done() closes the box.
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxText = box->text();
        box->done(0);
      }
    });
    closer.start(20);
    // A desktop at /tmp/x/home/Desktop gives Z:\tmp\x\home\Desktop\KORIMX\200310\BOMB, the same
    // folder that the host path below names.
    const QString target = QStringLiteral("Z:%1\\KORIMX\\200310\\BOMB")
                               .arg(QString::fromStdString(desktop.string()).replace('/', '\\'));
    QVERIFY(
        shell.Start(QStringLiteral("Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d%1\\ Q:\\BOMB.ZIP").arg(target)));
    // Keeps events running for up to 20 seconds, so a box that opens after Start has returned is
    // still caught.
    QTRY_VERIFY_WITH_TIMEOUT(!boxText.isEmpty(), 20000);
    const fs::path into = desktop / "KORIMX/200310/BOMB";
    QVERIFY(fs::exists(into / "first.txt"));
    QVERIFY(!fs::exists(into / "bomb.bin"));
    QVERIFY2(boxText.contains(QStringLiteral("展開するデータが大きすぎるため展開を止めました: bomb.bin")),
             qPrintable(boxText));
    const QString english = EnglishTranslationOf(boxText);
    QVERIFY2(english.contains(QLatin1String("too large")), qPrintable(english));
    // Kana and kanji lie at U+3000 and above, so one untranslated character such as 展 (U+5C55)
    // fails.
    for (const QChar c : english) QVERIFY2(c.unicode() < 0x3000, qPrintable(english));
  }
};

QTEST_MAIN(tst_ShellUnpack)
#include "tst_ShellUnpack.moc"
