// The single-instance guard against a hostile or broken runtime folder:
// a folder planted by another user, open to others or a link is refused; a
// lock file that cannot be opened stops the start instead of letting two
// copies run; a holder that cannot be reached is not called "already
// running"; a runtime path longer than a socket address still works.
// Each start runs as a child process, since a refused start ends it.
#include "platform/qt/QtDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>

using namespace korimax;

namespace {

// Child mode: take the guard, print "first" or "another", and (as a first
// copy) listen until stdin closes. A box shown meanwhile is written to
// stderr ("box: " and its text on one line) and closed.
int GuardChild(int argc, char** argv) {
  QApplication app(argc, argv);
  QTimer boxes;
  QObject::connect(&boxes, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::fprintf(stderr, "box: %s\n",
                   box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
      box->buttons().first()->click();
    }
  });
  boxes.start(20);
  QtDesktop desktop;
  const bool another = desktop.AnotherCopyRunning();
  std::printf("%s\n", another ? "another" : "first");
  std::fflush(stdout);
  if (another) return 0;
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[64];
    if (read(0, buffer, sizeof buffer) <= 0) app.quit();
  });
  return app.exec();
}

enum class Plant { OpenFolder, ForeignFolder, LinkedFolder, OpenRuntimeDir, LockFolder, LockLink, LockFifo };

}  // namespace

class tst_SingleInstance : public QObject {
  Q_OBJECT

  struct Run {
    int status = -1;
    QString out;
    QString err;
  };

  QProcess* Start(const QProcessEnvironment& env) {
    auto* child = new QProcess(this);
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--guard")});
    return child;
  }
  static QString FirstLine(QProcess* child) {
    while (!child->canReadLine() && child->waitForReadyRead(10000)) {
    }
    return QString::fromLatin1(child->readLine()).trimmed();
  }
  Run RunToEnd(const QProcessEnvironment& env) {
    QProcess* child = Start(env);
    child->closeWriteChannel();
    Run run;
    if (!child->waitForFinished(15000)) return run;
    run.status = child->exitStatus() == QProcess::NormalExit ? child->exitCode() : -1;
    run.out = QString::fromUtf8(child->readAllStandardOutput()).trimmed();
    run.err = QString::fromUtf8(child->readAllStandardError()).trimmed();
    return run;
  }

  // The environment of a start without XDG_RUNTIME_DIR, its temporary
  // folder in tmp.
  static QProcessEnvironment WithoutRuntimeDir(const QString& tmp) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), tmp);
    return env;
  }
  static QProcessEnvironment WithRuntimeDir(const QString& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
  }

 private slots:
  void aPrivateFallbackFolderIsMadeAndHeld() {
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("korimax-menu-%1").arg(geteuid()));
    QProcess* first = Start(WithoutRuntimeDir(tmp.path()));
    QCOMPARE(FirstLine(first), QStringLiteral("first"));
    struct stat status {};
    QCOMPARE(lstat(QFile::encodeName(folder).constData(), &status), 0);
    QVERIFY(S_ISDIR(status.st_mode));
    QCOMPARE(status.st_mode & 0777, mode_t(0700));
    const Run second = RunToEnd(WithoutRuntimeDir(tmp.path()));
    QCOMPARE(second.out, QStringLiteral("another"));
    QCOMPARE(second.status, 0);
    first->closeWriteChannel();
    QVERIFY(first->waitForFinished(5000));
  }

  void anUnsafeGuardStopsTheStartWithItsReason_data() {
    QTest::addColumn<Plant>("plant");
    QTest::addColumn<QString>("reason");
    QTest::newRow("fallback folder open to all")
        << Plant::OpenFolder << "it is open to other users (mode 0777)";
    QTest::newRow("fallback folder of another user") << Plant::ForeignFolder << "it belongs to another user";
    QTest::newRow("fallback folder a link to a private one") << Plant::LinkedFolder << "it is not a folder";
    QTest::newRow("XDG_RUNTIME_DIR open to others") << Plant::OpenRuntimeDir << "it is open to other users";
    QTest::newRow("lock file a folder") << Plant::LockFolder << "cannot open the lock file";
    QTest::newRow("lock file a link") << Plant::LockLink << "cannot open the lock file";
    QTest::newRow("lock file a fifo") << Plant::LockFifo << "it is not a plain file";
  }
  void anUnsafeGuardStopsTheStartWithItsReason() {
    QFETCH(Plant, plant);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QByteArray fallback =
        QFile::encodeName(tmp.filePath(QStringLiteral("korimax-menu-%1").arg(geteuid())));
    const QByteArray runtime = QFile::encodeName(tmp.filePath(QStringLiteral("run")));
    QVERIFY(mkdir(runtime.constData(), 0700) == 0);
    const QByteArray lock = runtime + "/korimax-menu.lock";
    QProcessEnvironment env = WithRuntimeDir(QString::fromLocal8Bit(runtime));
    switch (plant) {
      case Plant::OpenFolder:
        QVERIFY(mkdir(fallback.constData(), 0700) == 0 && chmod(fallback.constData(), 0777) == 0);
        env = WithoutRuntimeDir(tmp.path());
        break;
      case Plant::ForeignFolder: {
        const passwd* other = getpwnam(geteuid() == 0 ? "nobody" : "root");
        QVERIFY(other);
        QVERIFY(mkdir(fallback.constData(), 0700) == 0);
        if (chown(fallback.constData(), other->pw_uid, other->pw_gid) != 0)
          QSKIP("cannot give a folder away");
        env = WithoutRuntimeDir(tmp.path());
        break;
      }
      case Plant::LinkedFolder:
        QVERIFY(symlink(runtime.constData(), fallback.constData()) == 0);
        env = WithoutRuntimeDir(tmp.path());
        break;
      case Plant::OpenRuntimeDir:
        QVERIFY(chmod(runtime.constData(), 0755) == 0);
        break;
      case Plant::LockFolder:
        QVERIFY(mkdir(lock.constData(), 0700) == 0);
        break;
      case Plant::LockLink:
        QVERIFY(symlink((runtime + "/elsewhere").constData(), lock.constData()) == 0);
        break;
      case Plant::LockFifo:
        QVERIFY(mkfifo(lock.constData(), 0600) == 0);
        break;
    }
    const Run run = RunToEnd(env);
    QCOMPARE(run.out, QString());  // neither a first copy nor a second
    QCOMPARE(run.status, QtDesktop::kGuardFailedStatus);
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QLatin1String("already running")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("box: 二重起動を防ぐためのロックが取れない")),
             qPrintable(run.err));
    if (plant == Plant::LinkedFolder) {
      QVERIFY(!QFile::exists(QString::fromLocal8Bit(lock)));  // nothing made through the link
    }
  }

  // A holder that does not answer (something else stands at the socket
  // path) is named as such, not as a copy that was asked.
  void aHolderThatCannotBeReachedIsNotCalledRunning() {
    QTemporaryDir runtime;
    QVERIFY(QDir().mkpath(runtime.filePath(QStringLiteral("korimax-menu.socket/inside"))));
    QProcess* first = Start(WithRuntimeDir(runtime.path()));
    QCOMPARE(FirstLine(first), QStringLiteral("first"));
    const Run second = RunToEnd(WithRuntimeDir(runtime.path()));
    QCOMPARE(second.out, QStringLiteral("another"));
    QVERIFY2(second.err.contains(QLatin1String("does not answer")), qPrintable(second.err));
    QVERIFY2(!second.err.contains(QLatin1String("already running")), qPrintable(second.err));
    first->closeWriteChannel();
    QVERIFY(first->waitForFinished(5000));
  }

  // A runtime path too long for a socket address (108 bytes) is reached
  // all the same.
  void aLongRuntimePathStillAnswers() {
    QTemporaryDir base;
    QString runtime = base.path();
    while (runtime.size() < 140) runtime += QStringLiteral("/a-long-runtime-folder-name");
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess* first = Start(WithRuntimeDir(runtime));
    QCOMPARE(FirstLine(first), QStringLiteral("first"));
    const Run second = RunToEnd(WithRuntimeDir(runtime));
    QCOMPARE(second.out, QStringLiteral("another"));
    QCOMPARE(second.err,
             QStringLiteral("korimax-menu: already running (it has no window to bring to the front)"));
    first->closeWriteChannel();
    QVERIFY(first->waitForFinished(5000));
  }
};

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--guard") == 0) return GuardChild(argc, argv);
  QCoreApplication app(argc, argv);
  tst_SingleInstance test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_SingleInstance.moc"
