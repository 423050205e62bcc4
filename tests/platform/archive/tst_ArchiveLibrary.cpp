// The archive library stand-in: where an unpack may write (the desktop's
// install tree, links followed), the extraction off the calling thread, and
// what a failure says.
#include "platform//archive/ArchiveLibrary.h"
#include "platform/disc/DiscFileSystem.h"
#include "platform/text/English.h"
#include "tests/support/TestData.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace korimax;
namespace fs = std::filesystem;

namespace {

QString Windows(const fs::path& p) {
  return QStringLiteral("Z:") +
         QString::fromStdString(p.string()).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// What a stand-in extraction answers.
ExtractResult Unpacked(int files) {
  ExtractResult r;
  r.ok = true;
  r.filesWritten = files;
  return r;
}
ExtractResult NotUnpacked(int files, const QString& message) {
  ExtractResult r;
  r.filesWritten = files;
  r.message = message;
  return r;
}

struct Scratch {
  Scratch() : root(fs::canonical(dir.path().toStdString())), desktop(root / "home" / "Desk top") {
    fs::create_directories(root / "disc");
    fs::create_directories(desktop / "KORIMX" / "200310" / "FREE" / "clock");
    fs::create_directories(root / "home" / "outside");
  }
  QTemporaryDir dir;
  fs::path root;
  fs::path desktop;
  DiscFileSystem files{DriveLayout{root / "disc", QLatin1Char('Q'), desktop}};
};

}  // namespace

class tst_ArchiveLibrary : public QObject {
  Q_OBJECT

 private slots:
  // Whatever the folder's text says, only the install tree is accepted; the
  // answer is the resolved host folder.
  void confinedDestination_data() {
    QTest::addColumn<QString>("folder");  // {D}: the desktop, Windows form
    QTest::addColumn<QString>("answer");  // below the desktop, or "-" for refused
    QTest::newRow("the install folder") << "{D}\\KORIMX\\200310\\FREE\\clock\\"
                                        << "KORIMX/200310/FREE/clock";
    QTest::newRow("a folder not made yet") << "{D}\\KORIMX\\200310\\FREE\\new"
                                           << "KORIMX/200310/FREE/new";
    QTest::newRow("letter case of the disc's form") << "{D}\\korimx\\200310\\free\\clock"
                                                    << "KORIMX/200310/FREE/clock";
    QTest::newRow("a folder named with a trailing blank, as Windows makes it")
        << "{D}\\KORIMX\\200310\\FREE\\trail \\"
        << "KORIMX/200310/FREE/trail";
    QTest::newRow("the tree itself") << "{D}\\KORIMX\\200310"
                                     << "KORIMX/200310";
    QTest::newRow("a climb that comes back in") << "{D}\\KORIMX\\200310\\FREE\\clock\\..\\..\\FREE\\x"
                                                << "KORIMX/200310/FREE/x";
    QTest::newRow("one level above the tree") << "{D}\\KORIMX"
                                              << "-";
    QTest::newRow("the desktop") << "{D}\\"
                                 << "-";
    QTest::newRow("a climb out of the install folder")
        << "{D}\\KORIMX\\200310\\FREE\\clock\\..\\..\\..\\..\\..\\"
        << "-";
    QTest::newRow("a sibling whose name starts like the tree") << "{D}\\KORIMX\\2003100\\x"
                                                               << "-";
    QTest::newRow("another drive") << "Q:\\FREE"
                                   << "-";
    QTest::newRow("the host root") << "Z:\\"
                                   << "-";
    QTest::newRow("relative climb from the current folder") << "..\\..\\..\\..\\..\\"
                                                            << "-";
    QTest::newRow("through a link inside the tree") << "{D}\\KORIMX\\200310\\FREE\\out\\x"
                                                    << "-";
    QTest::newRow("a link inside the tree itself") << "{D}\\KORIMX\\200310\\FREE\\out"
                                                   << "-";
    QTest::newRow("empty") << ""
                           << "-";
  }

  void confinedDestination() {
    QFETCH(QString, folder);
    QFETCH(QString, answer);
    Scratch s;
    fs::create_directory_symlink(s.root / "home" / "outside", s.desktop / "KORIMX/200310/FREE/out");
    QVERIFY(s.files.ChangeDrive(QStringLiteral("Z:")));
    QVERIFY(s.files.ChangeFolder(Windows(s.desktop / "KORIMX/200310/FREE/clock")));
    folder.replace(QStringLiteral("{D}"), Windows(s.desktop));
    const auto got = ConfinedDestination(s.files, folder);
    if (answer == QLatin1String("-")) {
      QVERIFY2(!got, got ? got->c_str() : "");
    } else {
      QVERIFY2(got, qPrintable(folder));
      QCOMPARE(QString::fromStdString(got->string()),
               QString::fromStdString((s.desktop / answer.toStdString()).string()));
    }
  }

  // A desktop whose KORIMX folder is a link (the user's own choice) still
  // accepts its install folders: both sides are resolved alike.
  void aLinkedTreeIsResolvedOnBothSides() {
    Scratch s;
    fs::create_directories(s.root / "elsewhere" / "200310" / "FREE");
    fs::remove_all(s.desktop / "KORIMX");
    fs::create_directory_symlink(s.root / "elsewhere", s.desktop / "KORIMX");
    const auto got = ConfinedDestination(s.files, Windows(s.desktop / "KORIMX/200310/FREE"));
    QVERIFY(got);
    QCOMPARE(*got, s.root / "elsewhere" / "200310" / "FREE");
  }

  // The extraction runs off the calling thread, which meanwhile runs
  // whileWorking (window events in the program); the library counts as busy.
  void unpacksOffTheCallingThread() {
    Scratch s;
    std::ofstream(s.root / "disc" / "clock.lzh") << "lzh";
    QSemaphore go;
    std::thread::id worker;
    int waits = 0;
    int runningWhileWaiting = 0;
    BuiltInArchiveLibrary* self = nullptr;
    BuiltInArchiveLibrary library(
        s.files,
        [&] {
          if (++waits == 3) go.release();
          runningWhileWaiting = self->UnlhaGetRunning();
        },
        [&](const fs::path& archive, const fs::path& destination, const ExtractOptions&) {
          go.acquire();  // only once the calling thread has waited three times
          worker = std::this_thread::get_id();
          if (archive != s.root / "disc" / "clock.lzh") return NotUnpacked(0, QStringLiteral("archive"));
          if (destination != s.desktop / "KORIMX/200310/FREE/clock")
            return NotUnpacked(0, QStringLiteral("folder"));
          return Unpacked(1);
        });
    self = &library;
    QString output = QStringLiteral("untouched");
    const int answer = library.Unlha(QStringLiteral("E -a1 \"Q:\\clock.lzh\" \"%1\\\"")
                                         .arg(Windows(s.desktop / "KORIMX/200310/FREE/clock")),
                                     &output);
    QVERIFY2(answer == 0, qPrintable(output));
    QVERIFY(output.isEmpty());
    QVERIFY(waits >= 3);
    QCOMPARE(runningWhileWaiting, 1);
    QCOMPARE(library.UnlhaGetRunning(), 0);
    QVERIFY(worker != std::this_thread::get_id());
  }

  // A refused folder is refused before the archive is read.
  void aRefusedFolderReadsNothing() {
    Scratch s;
    std::ofstream(s.root / "disc" / "clock.lzh") << "lzh";
    bool extracted = false;
    BuiltInArchiveLibrary library(s.files, {}, [&](const fs::path&, const fs::path&, const ExtractOptions&) {
      extracted = true;
      return Unpacked(1);
    });
    QString output;
    QVERIFY(library.Unlha(QStringLiteral("E -a1 \"Q:\\clock.lzh\" \"%1\\\"").arg(Windows(s.root / "home")),
                          &output) != 0);
    QVERIFY(!extracted);
    // The message names the folder as the user finds it on the host.
    QCOMPARE(output, RefusedDestinationText(QString::fromStdString((s.root / "home").string())));
  }

  // A bomb that lies about its sizes is stopped at what it declares (the
  // free-space reserve would let it fill the disk), and the reader is told
  // so in English as well, to the end of the text.
  void aBombStopsAtItsDeclaredSizes() {
    Scratch s;
    fs::copy_file(korimax::test::TestDataPath() / "archive/hostile/bomb_lying.zip",
                  s.root / "disc" / "bomb.zip");
    BuiltInArchiveLibrary library(s.files);
    QString output;
    QVERIFY(library.Unlha(QStringLiteral("E -a1 \"Q:\\bomb.zip\" \"%1\\\"")
                              .arg(Windows(s.desktop / "KORIMX/200310/FREE/clock")),
                          &output) != 0);
    const fs::path into = s.desktop / "KORIMX/200310/FREE/clock";
    QVERIFY(fs::exists(into / "first.txt"));
    QVERIFY(!fs::exists(into / "bomb.bin"));
    QVERIFY(!fs::exists(into / "after.txt"));
    QCOMPARE(output, QStringLiteral("展開するデータが大きすぎるため展開を止めました: bomb.bin\n"
                                    "1 個のファイルは解凍しましたが、残りは解凍されていません。"));
    const QString english = EnglishTranslationOf(output);
    QVERIFY2(!english.isEmpty(), qPrintable(output));
    for (const QChar c : english) QVERIFY2(c.unicode() < 0x3000, qPrintable(english));
  }

  // A level of the install tree that is a link (to a folder open to all,
  // which its owner could swap) or that others may write in is refused with
  // its name; nothing is unpacked there.
  void anUnsafeInstallTreeIsRefused_data() {
    QTest::addColumn<QString>("level");  // below the desktop
    QTest::addColumn<bool>("link");      // else the level is made writable by all
    QTest::newRow("KORIMX a link") << "KORIMX" << true;
    QTest::newRow("200310 a link") << "KORIMX/200310" << true;
    QTest::newRow("FREE open to all") << "KORIMX/200310/FREE" << false;
  }
  void anUnsafeInstallTreeIsRefused() {
    QFETCH(QString, level);
    QFETCH(bool, link);
    Scratch s;
    fs::copy_file(korimax::test::TestDataPath() / "archive/lzh/lh5_h1.lzh", s.root / "disc" / "clock.lzh");
    const fs::path planted = s.desktop / level.toStdString();
    const fs::path shared = s.root / "shared";
    if (link) {
      fs::remove_all(planted);
      fs::create_directories(shared);
      fs::permissions(shared, fs::perms::all);
      fs::create_directories(shared / "200310" / "FREE" / "clock");
      fs::create_directory_symlink(shared, planted);
    } else {
      fs::permissions(planted, fs::perms::all);
    }
    BuiltInArchiveLibrary library(s.files);
    QString output;
    QVERIFY(library.Unlha(QStringLiteral("E -a1 \"Q:\\clock.lzh\" \"%1\\\"")
                              .arg(Windows(s.desktop / "KORIMX/200310/FREE/clock")),
                          &output) != 0);
    QVERIFY2(
        output.startsWith(QStringLiteral("インストール用のフォルダが安全でないため、解凍しませんでした: ") +
                          QString::fromStdString(planted.string())),
        qPrintable(output));
    for (const fs::path& root : {s.desktop / "KORIMX", shared}) {
      std::error_code ec;
      for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        QVERIFY2(!it->is_regular_file(), it->path().c_str());
    }
  }

  void describesWhatArrived_data() {
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0 << "CRC エラー\nファイルは一つも解凍されていません。";
    QTest::newRow("some") << 3 << "CRC エラー\n3 個のファイルは解凍しましたが、残りは解凍されていません。";
  }

  void describesWhatArrived() {
    QFETCH(int, written);
    QFETCH(QString, text);
    QCOMPARE(DescribeFailedUnpack(NotUnpacked(written, QStringLiteral("CRC エラー"))), text);
  }
};

QTEST_GUILESS_MAIN(tst_ArchiveLibrary)
#include "tst_ArchiveLibrary.moc"
