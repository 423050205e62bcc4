// Windows programs on a Linux desktop: the PE machine type, what the user is
// told when Wine cannot start a program, and the Japanese locale for Wine.
#include "platform/program/WindowsProgram.h"

#include <QtEndian>
#include <QtTest>

using namespace korimax;

namespace {

QByteArray Program(quint32 peOffset, const QByteArray& signature, quint16 machine, int size = 512) {
  QByteArray bytes(size, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  qToLittleEndian<quint32>(peOffset, bytes.data() + 0x3C);
  if (peOffset + 6 <= static_cast<quint32>(size)) {
    bytes.replace(peOffset, signature.size(), signature);
    qToLittleEndian<quint16>(machine, bytes.data() + peOffset + 4);
  }
  return bytes;
}

}  // namespace

class tst_WindowsProgram : public QObject {
  Q_OBJECT

 private slots:
  void machineType_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("machine");
    const QByteArray pe("PE\0\0", 4);
    QTest::newRow("32-bit set-up") << Program(0x80, pe, 0x014C) << int(ProgramMachine::I386);
    QTest::newRow("64-bit program") << Program(0x80, pe, 0x8664) << int(ProgramMachine::Amd64);
    QTest::newRow("ARM program") << Program(0x80, pe, 0xAA64) << int(ProgramMachine::Other);
    QTest::newRow("DOS program (no PE)")
        << Program(0x80, QByteArray("XX\0\0", 4), 0) << int(ProgramMachine::Dos);
    QTest::newRow("PE offset past the end") << Program(0xFFFFFFF0u, pe, 0) << int(ProgramMachine::Dos);
    QTest::newRow("PE header cut short") << Program(508, pe, 0x014C) << int(ProgramMachine::Dos);
    QTest::newRow("text file") << QByteArray(512, 'a') << int(ProgramMachine::NotProgram);
    QTest::newRow("too short for MZ") << QByteArray("MZ") << int(ProgramMachine::NotProgram);
  }
  void machineType() {
    QFETCH(QByteArray, head);
    QFETCH(int, machine);
    QCOMPARE(int(ReadProgramMachine(head)), machine);
  }

  void wineRefusal_data() {
    QTest::addColumn<int>("machine");
    QTest::addColumn<QString>("wine");
    QTest::addColumn<bool>("runs32");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("expected");  // a line the box holds; empty: no box
    const int i386 = int(ProgramMachine::I386);
    const int amd64 = int(ProgramMachine::Amd64);
    QTest::newRow("no wine, Debian") << i386 << "" << true << "debian"
                                     << "sudo apt install wine";
    QTest::newRow("no wine, Fedora") << amd64 << "" << true << "fedora"
                                     << "sudo dnf install wine";
    QTest::newRow("no wine, unknown system") << i386 << "" << true << ""
                                             << "パッケージ管理で wine";
    QTest::newRow("32-bit program, 64-bit Wine only") << i386 << "/usr/bin/wine" << false << "debian"
                                                      << "sudo apt install wine32";
    QTest::newRow("64-bit program, 64-bit Wine only") << amd64 << "/usr/bin/wine" << false << "debian"
                                                      << "";
    QTest::newRow("32-bit program, both Wines") << i386 << "/usr/bin/wine" << true << "debian"
                                                << "";
    QTest::newRow("DOS program goes to Wine")
        << int(ProgramMachine::Dos) << "/usr/bin/wine" << false << "debian"
        << "";
  }
  void wineRefusal() {
    QFETCH(int, machine);
    QFETCH(QString, wine);
    QFETCH(bool, runs32);
    QFETCH(QString, family);
    QFETCH(QString, expected);
    const auto box = WineRefusal(static_cast<ProgramMachine>(machine), WineInstall{wine, runs32}, family);
    if (expected.isEmpty()) {
      QVERIFY2(!box.has_value(), qPrintable(box.value_or(QString())));
    } else {
      QVERIFY(box.has_value());
      QVERIFY2(box->contains(expected), qPrintable(*box));
      QVERIFY(box->startsWith(QStringLiteral("このソフトは")));
    }
  }

  void wineLayout() {
    QVERIFY(!WineRuns32Bit(/*has64BitLoader=*/true, /*has32BitLoader=*/false));
    QVERIFY(WineRuns32Bit(true, true));
    QVERIFY(WineRuns32Bit(false, false));  // another layout: let Wine decide
  }

  void distribution_data() {
    QTest::addColumn<QByteArray>("osRelease");
    QTest::addColumn<QString>("family");
    QTest::newRow("Debian") << QByteArray("PRETTY_NAME=\"Debian GNU/Linux 12\"\nID=debian\n") << "debian";
    QTest::newRow("Ubuntu") << QByteArray("ID=ubuntu\nID_LIKE=debian\n") << "debian";
    QTest::newRow("Mint") << QByteArray("ID=linuxmint\nID_LIKE=\"ubuntu debian\"\n") << "debian";
    QTest::newRow("Rocky") << QByteArray("ID=\"rocky\"\nID_LIKE=\"rhel centos fedora\"\n") << "fedora";
    QTest::newRow("openSUSE") << QByteArray("ID=\"opensuse-tumbleweed\"\nID_LIKE=\"opensuse suse\"\n")
                              << "suse";
    QTest::newRow("Arch") << QByteArray("ID=arch\n") << "arch";
    QTest::newRow("unknown") << QByteArray("ID=plan9\n") << "";
  }
  void distribution() {
    QFETCH(QByteArray, osRelease);
    QFETCH(QString, family);
    QCOMPARE(DistributionFamily(osRelease), family);
  }

  void japaneseLocale() {
    QCOMPARE(JapaneseLocale({"C", "C.utf8", "POSIX"}), QString());
    QCOMPARE(JapaneseLocale({"C.utf8", "ja_JP.eucjp", "ja_JP.utf8", "en_US.utf8"}), QString("ja_JP.utf8"));
    QCOMPARE(JapaneseLocale({"ja_JP.eucjp"}), QString("ja_JP.eucjp"));
  }
};

QTEST_GUILESS_MAIN(tst_WindowsProgram)
#include "tst_WindowsProgram.moc"
