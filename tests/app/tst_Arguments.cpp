// The program's own command line, for the menu and the checker: help and
// version before anything else, options in any order, one disc, "--" ending
// the options, and each mistake told in its own words.
#include "app/Arguments.h"

#include <QTest>

using namespace korimax;
using Action = Arguments::Action;

Q_DECLARE_METATYPE(Arguments::Action)

class tst_Arguments : public QObject {
  Q_OBJECT

 private slots:
  void read_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("disc");
    QTest::newRow("none: look for the disc") << QStringList{} << Action::Run << "";
    QTest::newRow("a folder") << QStringList{"/media/me/KORIMAX"} << Action::Run << "/media/me/KORIMAX";
    QTest::newRow("--help") << QStringList{"--help"} << Action::Help << "";
    QTest::newRow("-h after a folder") << QStringList{"/cd", "-h"} << Action::Help << "";
    QTest::newRow("--version") << QStringList{"--version"} << Action::Version << "";
    QTest::newRow("help wins over an unknown option")
        << QStringList{"--bogus", "--help"} << Action::Help << "";
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << Action::Error << "";
    QTest::newRow("two folders") << QStringList{"/a", "/b"} << Action::Error << "";
    QTest::newRow("a folder named like an option after --")
        << QStringList{"--", "--help"} << Action::Run << "--help";
    QTest::newRow("-- then two folders") << QStringList{"--", "/a", "/b"} << Action::Error << "";
    QTest::newRow("-- after the folder") << QStringList{"/a", "--"} << Action::Run << "/a";
    QTest::newRow("a lone dash is a folder") << QStringList{"-"} << Action::Run << "-";
    QTest::newRow("one dash for a long option") << QStringList{"-version"} << Action::Version << "";
    QTest::newRow("--check after the folder") << QStringList{"/cd", "--check"} << Action::Check << "/cd";
    QTest::newRow("--check after -- is a folder") << QStringList{"--", "--check"} << Action::Run << "--check";
    QTest::newRow("--sample") << QStringList{"--sample"} << Action::Run << "";
    QTest::newRow("--sample with --check") << QStringList{"--check", "--sample"} << Action::Check << "";
    QTest::newRow("--sample and a folder") << QStringList{"--sample", "/cd"} << Action::Error << "";
  }

  void read() {
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, disc);
    const Arguments read = ReadArguments(arguments);
    QCOMPARE(read.action, action);
    QCOMPARE(read.disc, disc);
    QCOMPARE(read.sample, action != Action::Error && arguments.contains(QStringLiteral("--sample")));
    QCOMPARE(read.message.isEmpty(), action != Action::Error);
  }

  void language_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("disc");
    QTest::newRow("none: from the locale") << QStringList{"/cd"} << Action::Run << ""
                                           << "/cd";
    QTest::newRow("--lang en") << QStringList{"--lang", "en", "/cd"} << Action::Run << "en"
                               << "/cd";
    QTest::newRow("--lang=ja after the folder") << QStringList{"/cd", "--lang=ja"} << Action::Run << "ja"
                                                << "/cd";
    QTest::newRow("another language") << QStringList{"--lang", "fr"} << Action::Error << ""
                                      << "";
    QTest::newRow("no value") << QStringList{"--lang"} << Action::Error << ""
                              << "";
    QTest::newRow("-- is not a value") << QStringList{"--lang", "--", "en"} << Action::Error << ""
                                       << "";
    QTest::newRow("after --, a folder") << QStringList{"--", "--lang"} << Action::Run << ""
                                        << "--lang";
  }

  void language() {
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, language);
    QFETCH(QString, disc);
    const Arguments read = ReadArguments(arguments);
    QCOMPARE(read.action, action);
    QCOMPARE(read.language, language);
    QCOMPARE(read.disc, disc);
  }

  // The checker's options in every order, before and after the disc.
  void check_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("disc");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("dat");
    QTest::newRow("--check DISC") << QStringList{"--check", "/cd"} << "/cd" << false << ""
                                  << "";
    QTest::newRow("--check --json DISC") << QStringList{"--check", "--json", "/cd"} << "/cd" << true << ""
                                         << "";
    QTest::newRow("--json --check DISC") << QStringList{"--json", "--check", "/cd"} << "/cd" << true << ""
                                         << "";
    QTest::newRow("--check DISC --json") << QStringList{"--check", "/cd", "--json"} << "/cd" << true << ""
                                         << "";
    QTest::newRow("DISC --json --check") << QStringList{"/cd", "--json", "--check"} << "/cd" << true << ""
                                         << "";
    QTest::newRow("with --lang") << QStringList{"--lang", "ja", "--check", "/cd", "--json"} << "/cd" << true
                                 << "ja"
                                 << "";
    QTest::newRow("with --lang= after the disc")
        << QStringList{"--check", "/cd", "--lang=en"} << "/cd" << false << "en"
        << "";
    QTest::newRow("with --dat") << QStringList{"--dat", "redump.dat", "--check", "/cd.cue"} << "/cd.cue"
                                << false << ""
                                << "redump.dat";
    QTest::newRow("with --dat= and --json")
        << QStringList{"--check", "--json", "/cd.cue", "--dat=r.dat"} << "/cd.cue" << true << ""
        << "r.dat";
    QTest::newRow("a disc named like an option after --")
        << QStringList{"--check", "--json", "--", "--json"} << "--json" << true << ""
        << "";
  }

  void check() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, disc);
    QFETCH(bool, json);
    QFETCH(QString, language);
    QFETCH(QString, dat);
    const Arguments read = ReadArguments(arguments);
    QCOMPARE(read.action, Action::Check);
    QVERIFY(read.check);
    QCOMPARE(read.disc, disc);
    QCOMPARE(read.json, json);
    QCOMPARE(read.language, language);
    QCOMPARE(read.dat, dat);
    QVERIFY(read.message.isEmpty());
  }

  // Each mistake in its own words (stderr shows them), whether the checker
  // was asked for (it reports the mistake itself), and whether the toolkit's
  // options (-platform xcb) could explain it, so that it waits for the
  // toolkit to take them out rather than being told at once.
  void errors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("check");
    QTest::addColumn<bool>("toolkit");  // the toolkit's own options could be the cause
    QTest::newRow("unknown option") << QStringList{"/cd", "--bogus"} << "unknown option: --bogus" << false
                                    << true;
    QTest::newRow("unknown option with a value")
        << QStringList{"--bogus=1"} << "unknown option: --bogus=1" << false << true;
    QTest::newRow("unknown one-dash option")
        << QStringList{"-x", "/cd"} << "unknown option: -x" << false << true;
    QTest::newRow("unknown option of the checker")
        << QStringList{"--check", "/cd", "--bogus"} << "unknown option: --bogus" << true << true;
    QTest::newRow("two folders") << QStringList{"/a", "/b"} << "more than one disc folder given" << false
                                 << true;
    QTest::newRow("two discs to check")
        << QStringList{"--check", "/a", "/b"} << "more than one disc folder given" << true << true;
    QTest::newRow("--lang without a value")
        << QStringList{"/cd", "--lang"} << "--lang needs en or ja" << false << false;
    QTest::newRow("--lang before --")
        << QStringList{"--lang", "--", "/cd"} << "--lang needs en or ja" << false << false;
    QTest::newRow("--lang fr") << QStringList{"--lang=fr"} << "--lang takes en or ja, not: fr" << false
                               << false;
    QTest::newRow("--lang fr, checking")
        << QStringList{"--check", "/cd", "--lang", "fr"} << "--lang takes en or ja, not: fr" << true << false;
    QTest::newRow("--check without a disc")
        << QStringList{"--json", "--check"} << "--check needs a disc folder or image" << true << false;
    QTest::newRow("--check with only -- ")
        << QStringList{"--check", "--"} << "--check needs a disc folder or image" << true << false;
    QTest::newRow("--json without --check")
        << QStringList{"--json", "/cd"} << "--json goes with --check" << false << false;
    QTest::newRow("--dat without --check")
        << QStringList{"/cd", "--dat", "r.dat"} << "--dat goes with --check" << false << false;
    QTest::newRow("--dat without a file")
        << QStringList{"--check", "/cd", "--dat"} << "--dat needs a file" << true << false;
    QTest::newRow("--dat= empty") << QStringList{"--check", "/cd", "--dat="} << "--dat needs a file" << true
                                  << false;
    QTest::newRow("a value for a switch")
        << QStringList{"--check=/cd"} << "--check takes no value" << true << false;
  }

  void errors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(bool, check);
    QFETCH(bool, toolkit);
    const Arguments read = ReadArguments(arguments);
    QCOMPARE(read.action, Action::Error);
    QCOMPARE(read.message, message);
    QCOMPARE(read.check, check);
    QCOMPARE(read.toolkitMayTake, toolkit);
  }
};

QTEST_GUILESS_MAIN(tst_Arguments)
#include "tst_Arguments.moc"
