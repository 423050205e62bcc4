// Programs on a Linux desktop: where each kind goes (DOSBox, Wine or a box),
// what the user is told when nothing can start it, the menu's Wine prefix,
// and the Japanese locale for Wine.
#include "platform/program/WindowsProgram.h"

#include <QtTest>

using namespace korimax;

class tst_WindowsProgram : public QObject {
  Q_OBJECT

 private slots:
  // Each kind against a scripted host: what is installed, and the box's
  // telling line (empty: the program starts, in the runner named).
  void programStart_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("wine");
    QTest::addColumn<bool>("runs32");
    QTest::addColumn<bool>("runs64");
    QTest::addColumn<QString>("dosbox");
    QTest::addColumn<QString>("family");
    // One column serves three cases: the two runner names are compared as such, and any other text
    // must occur somewhere in the box. A line for the box therefore must not be just dosbox or
    // wine.
    QTest::addColumn<QString>("expected");  // "dosbox", "wine", or a line of the box
    const int dos = int(ProgramKind::Dos);
    const int w16 = int(ProgramKind::Windows16);
    const int w32 = int(ProgramKind::Windows32);
    const int w64 = int(ProgramKind::Windows64);
    const QString wine = QStringLiteral("/usr/bin/wine");
    const QString dosbox = QStringLiteral("/usr/bin/dosbox");
    // Wine is there as well, so this row shows that DOSBox is chosen for a DOS program.
    QTest::newRow("DOS, DOSBox there") << dos << wine << true << true << dosbox << "debian"
                                       << "dosbox";
    // Wine does not step in when DOSBox is missing, although it is installed and runs both widths;
    // the user is told to install DOSBox.
    QTest::newRow("DOS, no DOSBox, Debian") << dos << wine << true << true << ""
                                            << "debian"
                                            << "sudo apt install dosbox";
    // An empty family is an unknown system. No command can be named for it, so the text speaks of
    // the package manager in general.
    QTest::newRow("DOS, no DOSBox, unknown system") << dos << "" << true << true << ""
                                                    << ""
                                                    << "パッケージ管理で dosbox";
    // The kind is judged before the runners: with everything installed the file is still refused,
    // and the text names it.
    QTest::newRow("not a program, even with Wine")
        << int(ProgramKind::NotProgram) << wine << true << true << dosbox << "debian"
        << "「SETUP.EXE」は Windows のプログラムではない";
    QTest::newRow("ARM program") << int(ProgramKind::WindowsOther) << wine << true << true << dosbox
                                 << "debian"
                                 << "x86 以外のプロセッサー";
    // The path is empty while both flags are true, so it is the path that says whether Wine is
    // there. Both packages stand in one command, which spares the user a second refusal after
    // installing only wine.
    QTest::newRow("32-bit, no Wine, Debian: wine32 named at once") << w32 << "" << true << true << ""
                                                                   << "debian"
                                                                   << "sudo apt install wine wine32";
    // A 16-bit program needs the 32-bit Wine, so it too gets the step that adds the i386 packages.
    QTest::newRow("16-bit, no Wine, Debian") << w16 << "" << true << true << ""
                                             << "debian"
                                             << "sudo dpkg --add-architecture i386";
    // This text would also be found in a line that goes on with wine32. That such a line does not
    // appear is checked in wine32OnlyWhereNeeded.
    QTest::newRow("64-bit, no Wine, Debian") << w64 << "" << true << true << ""
                                             << "debian"
                                             << "    sudo apt install wine";
    QTest::newRow("32-bit, no Wine, Fedora") << w32 << "" << true << true << ""
                                             << "fedora"
                                             << "sudo dnf install wine";
    // Wine is installed here, so only the missing part is named and not wine itself.
    QTest::newRow("32-bit, 64-bit Wine only") << w32 << wine << false << true << ""
                                              << "debian"
                                              << "sudo apt install wine32";
    // The same Wine as in the row above, but the text explains why a 16-bit program asks for a
    // 32-bit part.
    QTest::newRow("16-bit, 64-bit Wine only") << w16 << wine << false << true << ""
                                              << "debian"
                                              << "16 ビットのプログラムは 32 ビットの Wine";
    // The reverse case of the row above: the 32-bit Wine alone is enough, and the missing 64-bit
    // part does not matter.
    QTest::newRow("16-bit, 32-bit Wine") << w16 << wine << true << false << ""
                                         << "debian"
                                         << "wine";
    QTest::newRow("64-bit, 32-bit Wine only") << w64 << wine << true << false << ""
                                              << "debian"
                                              << "sudo apt install wine64";
    QTest::newRow("64-bit, 64-bit Wine only") << w64 << wine << false << true << ""
                                              << "debian"
                                              << "wine";
    QTest::newRow("32-bit, both Wines") << w32 << wine << true << true << ""
                                        << "debian"
                                        << "wine";
    // A batch file has no width of its own, so a Wine without the 32-bit part can take it.
    QTest::newRow("batch file, Wine there") << int(ProgramKind::Batch) << wine << false << true << ""
                                            << "debian"
                                            << "wine";
  }
  void programStart() {
    QFETCH(int, kind);
    QFETCH(QString, wine);
    QFETCH(bool, runs32);
    QFETCH(bool, runs64);
    QFETCH(QString, dosbox);
    QFETCH(QString, family);
    QFETCH(QString, expected);
    const ProgramStart start = DecideProgramStart(static_cast<ProgramKind>(kind),
                                                  ProgramRunners{WineInstall{wine, runs32, runs64}, dosbox},
                                                  family, QStringLiteral("SETUP.EXE"));
    if (expected == QLatin1String("dosbox")) {
      QVERIFY(std::holds_alternative<StartInDosBox>(start));
    } else if (expected == QLatin1String("wine")) {
      // On failure the message shows the refusal, if there is one. The type is asked first because
      // std::get throws when the variant holds another kind.
      QVERIFY2(
          std::holds_alternative<StartInWine>(start),
          qPrintable(std::holds_alternative<CannotStart>(start) ? std::get<CannotStart>(start).text : ""));
    } else {
      QVERIFY(std::holds_alternative<CannotStart>(start));
      const CannotStart& box = std::get<CannotStart>(start);
      QVERIFY2(box.text.contains(expected), qPrintable(box.text));
      // The short line must name the program as well, since it may be read without the longer
      // text.
      QVERIFY(box.line.contains(QStringLiteral("SETUP.EXE")));
    }
  }

  // Only Debian ships the 32-bit part apart: its name is not asked for
  // where the program or the system does not need it.
  void wine32OnlyWhereNeeded() {
    // The result is dereferenced without a check, so this helper is only for kinds that are
    // refused. With an empty WineInstall there is no Wine, and these are.
    const auto text = [](ProgramKind kind, const char* family) {
      return *WineRefusal(kind, WineInstall{}, QString::fromLatin1(family));
    };
    QVERIFY(text(ProgramKind::Windows32, "debian").contains(QStringLiteral("wine32")));
    // A 64-bit program has no use for the 32-bit part, even on Debian.
    QVERIFY(!text(ProgramKind::Windows64, "debian").contains(QStringLiteral("wine32")));
    QVERIFY(!text(ProgramKind::Windows32, "fedora").contains(QStringLiteral("wine32")));
  }

  void prefix_data() {
    QTest::addColumn<bool>("made");
    QTest::addColumn<int>("arch");  // -1: not written
    QTest::addColumn<bool>("has32BitPart");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("runs32");
    QTest::addColumn<bool>("runs64");
    QTest::addColumn<QString>("expected");  // use, make32, make64, remake32, remake64
    const int w32 = int(PrefixArch::Win32);
    const int w64 = int(PrefixArch::Win64);
    const int p16 = int(ProgramKind::Windows16);
    const int p32 = int(ProgramKind::Windows32);
    const int p64 = int(ProgramKind::Windows64);
    // With both Wines a new prefix is 64-bit even for a 32-bit program, so that a 64-bit program
    // can use it later without remaking it.
    QTest::newRow("none yet, both Wines") << false << -1 << false << p32 << true << true << "make64";
    // A 32-bit Wine cannot make a 64-bit prefix, so the choice falls to what Wine can do.
    QTest::newRow("none yet, 32-bit Wine only") << false << -1 << false << p32 << true << false << "make32";
    QTest::newRow("64-bit, whole") << true << w64 << true << p32 << true << true << "use";
    // A prefix made while the 32-bit part was missing does not gain it later. Wine could run the
    // program now, but this prefix could not, so it is made anew.
    QTest::newRow("64-bit, made before wine32: 32-bit program")
        << true << w64 << false << p32 << true << true << "remake64";
    QTest::newRow("64-bit, made before wine32: 16-bit program")
        << true << w64 << false << p16 << true << true << "remake64";
    // The same incomplete prefix is kept for a 64-bit program, which does not miss the 32-bit
    // part. Remaking depends on the program and not on the prefix alone.
    QTest::newRow("64-bit, made before wine32: 64-bit program")
        << true << w64 << false << p64 << true << true << "use";
    // A 32-bit prefix can never hold a 64-bit program, and the new one is 64-bit because Wine can
    // run that.
    QTest::newRow("32-bit prefix, 64-bit program")
        << true << w32 << false << p64 << true << true << "remake64";
    // The 32-bit prefix is kept although a new one would be 64-bit: what works is not remade. The
    // flag for the 32-bit part is false and does not count in such a prefix.
    QTest::newRow("32-bit prefix, 32-bit program") << true << w32 << false << p32 << true << true << "use";
    // The prefix suits the program, but the Wine now installed cannot open a 64-bit one, so the
    // new prefix follows Wine.
    QTest::newRow("64-bit prefix, Wine now 32-bit only")
        << true << w64 << true << p32 << true << false << "remake32";
    QTest::newRow("no #arch line: taken as made for this Wine")
        << true << -1 << true << p32 << true << true << "use";
  }
  void prefix() {
    QFETCH(bool, made);
    QFETCH(int, arch);
    QFETCH(bool, has32BitPart);
    QFETCH(int, kind);
    QFETCH(bool, runs32);
    QFETCH(bool, runs64);
    QFETCH(QString, expected);
    WinePrefixFound found{made, std::nullopt, has32BitPart};
    // -1 leaves the value empty, the state of a prefix whose registry file does not say what it
    // is.
    if (arch >= 0) found.arch = static_cast<PrefixArch>(arch);
    const PrefixDecision decision = DecidePrefix(found, static_cast<ProgramKind>(kind),
                                                 WineInstall{QStringLiteral("/usr/bin/wine"), runs32, runs64},
                                                 QStringLiteral("/home/a/.local/share/korimax-menu/wine"));
    // Exactly one of the three checks below fills this in, since the decision holds one kind. Left
    // empty, it would match no row.
    QString got;
    if (std::holds_alternative<UsePrefix>(decision)) got = QStringLiteral("use");
    if (const auto* make = std::get_if<MakePrefix>(&decision))
      got = make->arch == PrefixArch::Win64 ? QStringLiteral("make64") : QStringLiteral("make32");
    if (const auto* remake = std::get_if<RemakePrefix>(&decision)) {
      got = remake->arch == PrefixArch::Win64 ? QStringLiteral("remake64") : QStringLiteral("remake32");
      // Remaking is put to the user as a question, and it must name the folder concerned so that
      // the answer is an informed one.
      QVERIFY2(remake->question.contains(QStringLiteral("/home/a/.local/share/korimax-menu/wine")),
               qPrintable(remake->question));
      QVERIFY(remake->question.contains(QStringLiteral("作り直しますか")));
    }
    QCOMPARE(got, expected);
  }

  void prefixArchOfSystemReg() {
    // The line is found behind comment and blank lines, so it need not be the second line of the
    // file.
    QCOMPARE(PrefixArchOf("WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n"),
             std::optional<PrefixArch>(PrefixArch::Win32));
    QCOMPARE(PrefixArchOf("WINE REGISTRY Version 2\n#arch=win64\n[Software]\n"),
             std::optional<PrefixArch>(PrefixArch::Win64));
    // Without the line the answer is empty and not a guess; DecidePrefix then takes the prefix as
    // fitting.
    QCOMPARE(PrefixArchOf("WINE REGISTRY Version 2\n"), std::optional<PrefixArch>());
    // A value holding the text is not the header line.
    QCOMPARE(PrefixArchOf("WINE REGISTRY Version 2\n\"x\"=\"#arch=win32\"\n"), std::optional<PrefixArch>());
  }

  void wineFailure() {
    QByteArray output;
    for (int i = 1; i <= 20; ++i) output += "line " + QByteArray::number(i) + "\n";
    // The last line carries what real output may have: an escape sequence, a carriage return and
    // an empty line at the end.
    output += "wine: could not load kernel32.dll, status c0000135\x1b[0m\r\n\n";
    // Only the last three lines are wanted, since the cause of a failure tends to stand at the end
    // of the output.
    const QString text = WineFailureText(QStringLiteral("/disc/SETUP.EXE"), output, 3);
    QVERIFY(
        text.startsWith(QStringLiteral("Wine でプログラムを起動できませんでした。\n/disc/SETUP.EXE\n\n")));
    // The empty line is not counted as one of the three. The carriage return and the escape
    // character are gone, but the printable [0m behind the escape stays.
    QVERIFY2(text.endsWith(
                 QStringLiteral("line 19\nline 20\nwine: could not load kernel32.dll, status c0000135[0m")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("line 18")));
  }

  void wineLayout() {
    // With only the 64-bit loader found, 32-bit programs cannot run. The mirrored case below works
    // the same way for 64-bit ones.
    QVERIFY(!WineRuns32Bit(/*has64BitLoader=*/true, /*has32BitLoader=*/false));
    QVERIFY(WineRuns32Bit(true, true));
    QVERIFY(WineRuns32Bit(false, false));  // another layout: let Wine decide
    QVERIFY(!WineRuns64Bit(/*has64BitLoader=*/false, /*has32BitLoader=*/true));
    QVERIFY(WineRuns64Bit(true, false));
    // With neither loader found both questions are answered yes, so an unknown layout does not
    // lead to a refusal of a Wine that may work.
    QVERIFY(WineRuns64Bit(false, false));
  }

  void distribution_data() {
    QTest::addColumn<QByteArray>("osRelease");
    QTest::addColumn<QString>("family");
    QTest::newRow("Debian") << QByteArray("PRETTY_NAME=\"Debian GNU/Linux 12\"\nID=debian\n") << "debian";
    // The family comes from ID_LIKE when ID is a system that builds on another one.
    QTest::newRow("Ubuntu") << QByteArray("ID=ubuntu\nID_LIKE=debian\n") << "debian";
    // ID_LIKE may list several names in quotes. The quotes come off, and one known name in the
    // list is enough.
    QTest::newRow("Mint") << QByteArray("ID=linuxmint\nID_LIKE=\"ubuntu debian\"\n") << "debian";
    // fedora is only the third name in the list, so the search must not stop at the first.
    QTest::newRow("Rocky") << QByteArray("ID=\"rocky\"\nID_LIKE=\"rhel centos fedora\"\n") << "fedora";
    QTest::newRow("openSUSE") << QByteArray("ID=\"opensuse-tumbleweed\"\nID_LIKE=\"opensuse suse\"\n")
                              << "suse";
    QTest::newRow("Arch") << QByteArray("ID=arch\n") << "arch";
    // An unknown system gives an empty text, the same value that programStart uses for a system
    // without a named command.
    QTest::newRow("unknown") << QByteArray("ID=plan9\n") << "";
  }
  void distribution() {
    QFETCH(QByteArray, osRelease);
    QFETCH(QString, family);
    QCOMPARE(DistributionFamily(osRelease), family);
  }

  void japaneseLocale() {
    // C.utf8 can encode Japanese but is no Japanese locale, so it is not offered as a substitute;
    // the answer is empty.
    QCOMPARE(JapaneseLocale({"C", "C.utf8", "POSIX"}), QString());
    // The UTF-8 locale wins although the EUC one stands before it in the list, so the order of the
    // list does not decide.
    QCOMPARE(JapaneseLocale({"C.utf8", "ja_JP.eucjp", "ja_JP.utf8", "en_US.utf8"}), QString("ja_JP.utf8"));
    // EUC is still better than no Japanese locale and is taken when it is the only one.
    QCOMPARE(JapaneseLocale({"ja_JP.eucjp"}), QString("ja_JP.eucjp"));
  }
};

// The tests decide on values given to them and open no window, so an application object without a
// GUI will do.
QTEST_GUILESS_MAIN(tst_WindowsProgram)
#include "tst_WindowsProgram.moc"
