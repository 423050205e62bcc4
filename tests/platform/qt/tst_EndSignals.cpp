// The program's end from outside: SIGTERM, SIGINT and SIGHUP end it the
// normal way (its socket removed, status 128 + the signal), and a write past
// the file-size limit fails with EFBIG instead of killing it.
#include "platform/FileCopy.h"
#include "platform/qt/QtDesktop.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace korimax;

namespace {

// Child mode: the first copy, listening, ended by a signal.
int ListeningChild(int argc, char** argv) {
  QApplication app(argc, argv);
  QtDesktop desktop;
  // Set up before the line below is printed, because the parent sends its signal as soon as it has
  // read that line.
  desktop.EndOnSignals();
  std::printf("%s\n", desktop.AnotherCopyRunning() ? "another" : "first");
  // Standard output is a pipe here and therefore fully buffered; without the flush the parent
  // would wait for a line that stays in this process.
  std::fflush(stdout);
  return app.exec();
}

// Child mode: writes past a file-size limit of 4 KiB and says what came.
int FileSizeChild(int argc, char** argv, const char* path) {
  QApplication app(argc, argv);
  QtDesktop desktop;
  // By default a write past the limit raises SIGXFSZ, which ends the process. The case needs the
  // write to come back with an error, so this call comes before the limit is set.
  desktop.EndOnSignals();
  const rlimit limit{4096, 4096};
  setrlimit(RLIMIT_FSIZE, &limit);
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Twice the limit: the kernel takes the first 4096 bytes as a short write and fails the next one
  // with EFBIG, so WriteAll has to go on after a short write to meet the error.
  const std::vector<char> bytes(8192, 'x');
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  std::printf("%s\n", written ? "written" : (errno == EFBIG ? "EFBIG" : std::strerror(errno)));
  return 0;
}

}  // namespace

class tst_EndSignals : public QObject {
  Q_OBJECT

 private slots:
  void aSignalEndsTheProgramItsWay_data() {
    QTest::addColumn<int>("number");
    QTest::newRow("TERM") << int(SIGTERM);
    QTest::newRow("INT") << int(SIGINT);
    QTest::newRow("HUP") << int(SIGHUP);
  }
  void aSignalEndsTheProgramItsWay() {
    QFETCH(int, number);
    QTemporaryDir runtime;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A folder of its own for each row, so that neither a copy the user is running nor the row
    // before can hold the lock or the socket.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--listen")});
    while (!child.canReadLine() && child.waitForReadyRead(10000)) {
    }
    QCOMPARE(child.readLine().trimmed(), QByteArray("first"));
    const QString socket = runtime.filePath(QStringLiteral("korimax-menu.socket"));
    // Seen to exist before the signal; otherwise its absence at the end would prove nothing.
    QVERIFY(QFile::exists(socket));
    QCOMPARE(kill(pid_t(child.processId()), number), 0);
    QVERIFY(child.waitForFinished(10000));
    // A process killed by the signal itself would count as CrashExit. A normal exit with 128 + the
    // number (TERM 15 gives 143, INT 130, HUP 129) shows that the program ended itself.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 128 + number);
    QVERIFY2(!QFile::exists(socket), "the socket stays after an end that was not the program's own");
  }

  void aWritePastTheFileSizeLimitIsAnError() {
    QTemporaryDir scratch;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--file-size"), scratch.filePath(QStringLiteral("big"))});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("EFBIG"));
  }
};

// The test starts its own binary again as the child. The modes are sorted out before the
// application object is made, since a child makes its own QApplication and a process may hold one
// such object at a time.
int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--listen") == 0) return ListeningChild(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--file-size") == 0) return FileSizeChild(argc, argv, argv[2]);
  QCoreApplication app(argc, argv);
  tst_EndSignals test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_EndSignals.moc"
