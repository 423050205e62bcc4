// The program's application object, run in child processes: an error thrown
// by a handler ends the program with status 1, one line on stderr and a
// message box; the character type becomes UTF-8 under a non-UTF-8 locale.
#include "app/Application.h"
#include "platform/Errors.h"

#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <langinfo.h>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace korimax;

namespace {

// Child mode: a handler throws; a timer reports and closes the message box.
int ThrowInHandler(int argc, char** argv, bool runtimeError) {
  Application app(argc, argv);
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::printf("box: %s | %s\n", box->windowTitle().toUtf8().constData(),
                  box->text().toUtf8().constData());
      std::fflush(stdout);
      box->done(0);
    }
  });
  closer.start(20);
  QTimer::singleShot(10, [runtimeError] {
    if (runtimeError) throw RuntimeError(QStringLiteral("ピクチャが不正です。"));
    throw std::out_of_range("index out of range");
  });
  app.exec();
  std::printf("the event loop went on\n");
  return 0;
}

int PrintCodeset(int argc, char** argv) {
  Application app(argc, argv);
  EnsureUtf8CharacterType();
  std::printf("%s\n", nl_langinfo(CODESET));
  return 0;
}

}  // namespace

class tst_Application : public QObject {
  Q_OBJECT

  struct Outcome {
    int exitCode;
    QString out;
    QStringList errLines;
  };
  static Outcome RunChild(const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(20000)) child.kill();
    QStringList err;
    for (const QString& line : QString::fromUtf8(child.readAllStandardError()).split(QLatin1Char('\n'))) {
      if (line.startsWith(QLatin1String("korimax-menu:"))) err << line;
    }
    return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1,
            QString::fromUtf8(child.readAllStandardOutput()), err};
  }

 private slots:
  void uncaughtError_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("message");
    QTest::newRow("run-time error") << "--throw-runtime"
                                    << "ピクチャが不正です。";
    QTest::newRow("standard exception") << "--throw-std"
                                        << "index out of range";
  }

  void uncaughtError() {
    QFETCH(QString, mode);
    QFETCH(QString, message);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const Outcome outcome = RunChild({mode}, env);
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.errLines, QStringList{QStringLiteral("korimax-menu: ") + message});
    QCOMPARE(outcome.out, QStringLiteral("box: Korimx200310 | %1\n").arg(message));
  }

  void platformChoice_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("asked");
    const QStringList plain{QStringLiteral("korimax-menu"), QStringLiteral("/media/cd")};
    QTest::newRow("X named: xcb, Wayland behind it")
        << plain << QByteArray() << QByteArray(":0") << QByteArray("xcb;wayland");
    QTest::newRow("Wayland alone: Qt chooses") << plain << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("the user's QT_QPA_PLATFORM")
        << plain << QByteArray("wayland") << QByteArray(":0") << QByteArray();
    QTest::newRow("the user's -platform")
        << QStringList{QStringLiteral("korimax-menu"), QStringLiteral("-platform"), QStringLiteral("wayland")}
        << QByteArray() << QByteArray(":0") << QByteArray();
    QTest::newRow("the user's --platform=")
        << QStringList{QStringLiteral("korimax-menu"), QStringLiteral("--platform=offscreen")} << QByteArray()
        << QByteArray(":0") << QByteArray();
    QTest::newRow("a disc folder named like an option is no choice")
        << QStringList{QStringLiteral("korimax-menu"), QStringLiteral("/tmp/-platform")} << QByteArray()
        << QByteArray(":1") << QByteArray("xcb;wayland");
  }

  void platformChoice() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, asked);
    QList<QByteArray> bytes;
    std::vector<const char*> argv;
    for (const QString& a : arguments) bytes << a.toLocal8Bit();
    for (const QByteArray& b : bytes) argv.push_back(b.constData());
    QCOMPARE(PlatformToAsk(int(argv.size()), argv.data(), qpaPlatform, display), asked);
  }

  void characterTypeBecomesUtf8() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    const Outcome outcome = RunChild({QStringLiteral("--codeset")}, env);
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out.trimmed(), QStringLiteral("UTF-8"));
  }
};

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--throw-runtime") == 0) return ThrowInHandler(argc, argv, true);
  if (argc >= 2 && std::strcmp(argv[1], "--throw-std") == 0) return ThrowInHandler(argc, argv, false);
  if (argc >= 2 && std::strcmp(argv[1], "--codeset") == 0) return PrintCodeset(argc, argv);
  QCoreApplication app(argc, argv);
  tst_Application test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_Application.moc"
