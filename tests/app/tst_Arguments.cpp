// The program's own command line: help and version before anything else,
// one disc folder, "--" ending the options.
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
  }

  void read() {
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, disc);
    const Arguments read = ReadArguments(arguments);
    QCOMPARE(read.action, action);
    QCOMPARE(read.disc, disc);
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
};

QTEST_GUILESS_MAIN(tst_Arguments)
#include "tst_Arguments.moc"
