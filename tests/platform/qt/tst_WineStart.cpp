// What a program started through Wine inherits: the variables Wine and the
// program need, not the keys and tokens of the user's other tools.
#include "platform/disc/DiscFileSystem.h"
#include "platform/program/WindowsProgram.h"
#include "platform/qt/QtShell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace korimax;
namespace fs = std::filesystem;

class tst_WineStart : public QObject {
  Q_OBJECT

 private slots:
  void passedToWine_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("passed");
    for (const char* v :
         {"HOME=/h", "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "XAUTHORITY=/h/.Xauthority",
          "LANG=ja_JP.UTF-8", "LC_CTYPE=ja_JP.UTF-8", "XMODIFIERS=@im=fcitx", "WINEPREFIX=/h/.wine",
          "WINEDEBUG=-all", "XDG_RUNTIME_DIR=/run/user/1000", "PATH=/usr/bin"})
      QTest::newRow(v) << v << true;
    for (const char* v : {"SSH_AUTH_SOCK=/tmp/agent", "GITHUB_TOKEN=abc", "AWS_SECRET_ACCESS_KEY=x",
                          "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus", "LD_PRELOAD=/tmp/evil.so",
                          "LD_LIBRARY_PATH=/tmp", "GPG_AGENT_INFO=x", "LC_=x", "WINE", "HOMEX=1"})
      QTest::newRow(v) << v << false;
  }
  void passedToWine() {
    QFETCH(QString, variable);
    QFETCH(bool, passed);
    QCOMPARE(PassedToWine(variable.toStdString()), passed);
  }

  // Through the shell: a stand-in wine writes the environment it got.
  void aStartedProgramGetsOnlyWhatItNeeds() {
    QTemporaryDir scratch;
    const QString bin = scratch.filePath(QStringLiteral("bin"));
    const QString disc = scratch.filePath(QStringLiteral("disc"));
    const QString seen = scratch.filePath(QStringLiteral("env.txt"));
    QDir().mkpath(bin);
    QDir().mkpath(disc + QStringLiteral("/SETUP"));
    QDir().mkpath(scratch.filePath(QStringLiteral("Desktop")));
    QFile wine(bin + QStringLiteral("/wine"));
    QVERIFY(wine.open(QIODevice::WriteOnly));
    wine.write(
        "#!/bin/sh\nenv > \"$KORIMAX_WINE_ENV.part\" && mv \"$KORIMAX_WINE_ENV.part\" "
        "\"$KORIMAX_WINE_ENV\"\n");
    wine.close();
    wine.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile program(disc + QStringLiteral("/SETUP/SETUP.EXE"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    // A 32-bit Windows program's headers: MZ, then PE with the i386 machine
    // and the PE32 optional header's magic.
    QByteArray headers(0x200, '\0');
    headers[0] = 'M';
    headers[1] = 'Z';
    headers[0x3C] = 0x40;
    headers.replace(0x40, 4, QByteArray("PE\0\0", 4));
    headers[0x44] = char(0x4C);
    headers[0x45] = char(0x01);
    headers[0x58] = char(0x0B);
    headers[0x59] = char(0x01);
    program.write(headers);
    program.close();
    qputenv("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
    qputenv("KORIMAX_WINE_ENV", QFile::encodeName(seen));
    qputenv("GITHUB_TOKEN", "secret-token");
    qputenv("SSH_AUTH_SOCK", "/tmp/agent.sock");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/bus");
    qputenv("WINEDEBUG", "-all");
    qputenv("DISPLAY", ":77");

    DiscFileSystem files(DriveLayout{disc.toStdString(), QLatin1Char('Q'),
                                     scratch.filePath(QStringLiteral("Desktop")).toStdString()});
    QtShell shell(files, {});
    QVERIFY(shell.Start(QStringLiteral("Q:\\SETUP\\SETUP.EXE")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(seen), 10000);
    QFile env(seen);
    QVERIFY(env.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = env.readAll().split('\n');
    QVERIFY(lines.contains("WINEDEBUG=-all"));
    QVERIFY(lines.contains("DISPLAY=:77"));
    for (const QByteArray& line : lines) {
      QVERIFY2(!line.startsWith("GITHUB_TOKEN=") && !line.startsWith("SSH_AUTH_SOCK=") &&
                   !line.startsWith("DBUS_SESSION_BUS_ADDRESS="),
               line.constData());
    }
  }
};

QTEST_MAIN(tst_WineStart)
#include "tst_WineStart.moc"
