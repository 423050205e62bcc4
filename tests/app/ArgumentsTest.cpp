// The program's own command line: help and version before anything else,
// one disc folder, "--" ending the options.
#include "app/Arguments.h"

#include <QTest>

using namespace korimax;
using Action = Arguments::Action;

Q_DECLARE_METATYPE(Arguments::Action)

class TestArguments : public QObject {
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
};

QTEST_GUILESS_MAIN(TestArguments)
#include "ArgumentsTest.moc"
