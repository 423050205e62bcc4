// The Qt host against the real toolkit: the single-instance lock across
// processes and the call that raises the first copy, message boxes, the
// clipboard and its hand-over to a clipboard manager, the window in front
// (X11 cases when run on xcb), and the shell's open, start, unpack and copy.
#include "platform/archive/Archive.h"
#include "platform/disc/DiscFileSystem.h"
#include "platform/disc/DiscImage.h"
#include "platform/qt/LineSocket.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtShell.h"
#include "platform/qt/XcbReply.h"
#include "services/Caption.h"
#include "services/ProgramState.h"
#include "tests/support/TestData.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

using namespace korimax;
namespace fs = std::filesystem;

namespace {

// The headers of a 32-bit Windows program (MZ, PE, i386, PE32): what the
// shell hands to Wine.
QByteArray WindowsProgram() {
  // Zeros stand for the fields nobody sets here. Multi-byte fields are little-endian, so the low
  // byte comes first.
  QByteArray bytes(512, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // The field at 0x3C holds the offset of the PE header, here 0x80; its three upper bytes stay
  // zero.
  bytes[0x3C] = '\x80';
  // The length is given explicitly because the signature ends in two NULs, which would otherwise
  // end the literal. Four bytes replace four, so the size stays 512.
  bytes.replace(0x80, 4, QByteArray("PE\0\0", 4));
  // The machine field follows the signature: 0x4C 0x01 reads as 0x014C, i386.
  bytes[0x84] = '\x4C';
  bytes[0x85] = '\x01';
  // The optional header starts after the 4-byte signature and the 20-byte file header: 0x80 + 4 +
  // 20 = 0x98. Its first field, 0x010B, marks PE32.
  bytes[0x98] = '\x0B';
  bytes[0x99] = '\x01';
  return bytes;
}

// A blocking caller of a line server that this thread's event loop serves:
// it runs on a thread of its own while the loop turns.
std::optional<QByteArray> AskBesideEventLoop(const QString& path, const QByteArray& line) {
  std::optional<QByteArray> answer;
  std::atomic<bool> done{false};
  std::thread caller([&] {
    // Stored before done is set; this thread reads it after join(), so the two threads do not
    // touch it at the same time.
    answer = AskLine(path, line, 2000, 2000);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);  // the caller's bounds end it
  caller.join();
  return answer;
}

// Child mode: take the lock, say whether another copy holds it, and keep the
// lock until stdin closes.
int HoldLockChild() {
  // Lives until standard input closes: the lock is this object's, so it may not go out of scope
  // before the parent has finished asking.
  QtDesktop desktop;
  std::printf("%s\n", desktop.AnotherCopyRunning() ? "another" : "first");
  // The parent waits for this line on a pipe, where standard output is buffered in blocks.
  std::fflush(stdout);
  // The parent ends the child in good order by closing its write channel, which arrives here as
  // EOF.
  while (std::getchar() != EOF) {
  }
  return 0;
}

// Child mode: a first copy with a minimized window. Takes the lock, says
// "first", and says "restored" once a later copy has brought the window back
// (or "still minimized" after ten seconds).
int RaiseTargetChild(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("first copy"));
  window.resize(200, 100);
  // Minimized before the lock is taken, so a later copy cannot find the window already up and make
  // the case pass for nothing.
  window.showMinimized();
  QtDesktop desktop;
  std::printf("%s\n", desktop.AnotherCopyRunning() ? "another" : "first");
  std::fflush(stdout);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Both are asked because a hidden window is not minimized either; only one that is on screen
    // again counts as restored.
    if (window.isMinimized() || !window.isVisible()) return;
    std::printf("restored\n");
    std::fflush(stdout);
    app.quit();
  });
  poll.start(20);
  // Gives the parent a line to compare in place of silence when nobody raises the window.
  QTimer::singleShot(10000, [&] {
    std::printf("still minimized\n");
    std::fflush(stdout);
    app.quit();
  });
  return app.exec();
}

// The picture the ending child puts on the clipboard.
QImage EndPicture() {
  // Parent and child work out the same pixels from the formula, so the parent can compare without
  // being sent the picture. The largest values are 63*4 = 252, 47*5 = 235 and 63*3 = 189, all
  // within a colour channel.
  QImage image(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 3));
  return image;
}

// Child mode: puts a picture on the clipboard and ends the program its way.
int EndWithPictureChild(int argc, char** argv) {
  QApplication app(argc, argv);
  QtDesktop desktop;
  // A status of its own, to tell a refused picture from the 0 that EndProgram gives.
  if (!desktop.SetClipboardImage(EndPicture())) return 3;
  // EndProgram is called from the running event loop, since handing over the picture means
  // answering the manager's requests on the way out.
  QTimer::singleShot(100, [&desktop] { desktop.EndProgram(0); });
  return app.exec();
}

// A clipboard manager of the freedesktop kind on a connection of its own:
// owns CLIPBOARD_MANAGER; asked for SAVE_TARGETS it takes the clipboard's
// image/png and then confirms to the asker.
class FakeClipboardManager {
 public:
  ~FakeClipboardManager() {
    // The order matters: the thread uses the connection until it ends, so it is told to stop and
    // joined before the connection is closed.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (c_) xcb_disconnect(c_);
  }

  // False when no X server answers. The atoms and the window are set before the thread starts, so
  // Run() finds them without a lock.
  bool Start() {
    c_ = xcb_connect(nullptr, nullptr);
    if (!c_ || xcb_connection_has_error(c_)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    // An input-only window that is never mapped is enough: it owns the selection and takes the
    // property the picture arrives in.
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    manager_ = Atom("CLIPBOARD_MANAGER");
    saveTargets_ = Atom("SAVE_TARGETS");
    clipboard_ = Atom("CLIPBOARD");
    png_ = Atom("image/png");
    data_ = Atom("FAKE_MANAGER_DATA");
    xcb_set_selection_owner(c_, window_, manager_, XCB_CURRENT_TIME);
    // xcb keeps requests in a buffer; without the flush the server might not learn of the new
    // owner before the case asks for a manager.
    xcb_flush(c_);
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  // Waits for the end of the saving; the PNG bytes it took, or nothing.
  QByteArray Saved() {
    // Run() ends after one saving or after ten seconds, which bounds this wait. The join also
    // makes saved_ readable here, and the check allows a second call.
    if (thread_.joinable()) thread_.join();
    return saved_;
  }

 private:
  xcb_atom_t Atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  QByteArray TakeProperty(xcb_atom_t* type) {
    // The 1 deletes the property as it is read. The length counts units of four bytes, so 1 << 24
    // allows 64 MiB, far more than the test pictures need.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c_, xcb_get_property(c_, 1, window_, data_, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24), nullptr));
    if (!reply) return {};
    *type = reply->type;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
  }
  // Serves a single saving: the request to save leads to a request for the picture, the picture's
  // arrival to the confirmation, and then the thread ends. Asker and property are kept in between,
  // because the confirmation goes to them.
  void Run() {
    xcb_window_t asker = XCB_WINDOW_NONE;
    xcb_atom_t askerProperty = XCB_ATOM_NONE;
    const QDeadlineTimer deadline(10000);
    while (!stop_ && !deadline.hasExpired()) {
      xcb_generic_event_t* event = xcb_poll_for_event(c_);
      if (!event) {
        // The poll returns at once when nothing is there. The short sleep keeps the thread from
        // spinning and still lets stop_ and the deadline be noticed.
        QThread::msleep(2);
        continue;
      }
      // The top bit marks an event sent by another client, which is how a selection's owner
      // announces its data: 0x9f becomes 0x1f, the 31 of XCB_SELECTION_NOTIFY. Without the mask
      // that event would match no branch.
      const int type = event->response_type & 0x7f;
      if (type == XCB_SELECTION_REQUEST) {
        auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
        if (request->selection == manager_ && request->target == saveTargets_) {
          asker = request->requestor;
          askerProperty = request->property;
          // Not confirmed yet: the asker may end once it is told the saving is done, and the
          // picture would go with it. The time of the request is passed on to the owner.
          xcb_convert_selection(c_, window_, clipboard_, png_, data_, request->time);
          xcb_flush(c_);
        }
      } else if (type == XCB_SELECTION_NOTIFY) {
        auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
        // The owner could not give the picture as PNG. The thread ends with nothing saved and
        // sends no confirmation. xcb allocates its events with malloc, hence the free() on each
        // way out.
        if (notify->property == XCB_ATOM_NONE) {
          std::free(event);
          break;
        }
        xcb_atom_t got = XCB_ATOM_NONE;
        // The bytes are taken before the confirmation, for the same reason: afterwards their owner
        // may be gone.
        saved_ = TakeProperty(&got);
        Confirm(asker, askerProperty);
        std::free(event);
        break;
      }
      std::free(event);
    }
  }
  void Confirm(xcb_window_t asker, xcb_atom_t property) {
    xcb_selection_notify_event_t reply{};
    reply.response_type = XCB_SELECTION_NOTIFY;
    reply.requestor = asker;
    reply.selection = manager_;
    reply.target = saveTargets_;
    reply.property = property;
    xcb_send_event(c_, 0, asker, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&reply));
    xcb_flush(c_);
  }

  // Start() fills these before the thread exists. While it runs the thread alone uses them, and
  // the destructor touches the connection after the join.
  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t manager_ = XCB_ATOM_NONE, saveTargets_ = XCB_ATOM_NONE, clipboard_ = XCB_ATOM_NONE,
             png_ = XCB_ATOM_NONE, data_ = XCB_ATOM_NONE;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  QByteArray saved_;
};

// Makes the folders on the way, replaces what the file held and returns the path, so that a case
// can write and name a file in one step. A failure ends the whole run, since later checks would
// only mislead.
QString WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(bytes);
  return path;
}

// A file that is missing reads as empty. The cases rely on it: an empty log means that the stub
// was not started.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Captures what the process writes to fd 2 while it lives.
class StderrCapture {
 public:
  explicit StderrCapture(const QString& path) : path_(path) {
    // What was buffered before the capture belongs to the old standard error and has to go there
    // first.
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // After this, descriptor 2 refers to the file, for this process and for children started in
    // the meantime. The extra descriptor is closed because 2 keeps the file open.
    dup2(fd, 2);
    close(fd);
  }
  // Brings standard error back also when a failed check leaves the case early.
  ~StderrCapture() { Restore(); }
  QStringList Lines() {
    // The capture ends before the file is read, so the messages of the checks that follow go to
    // the real standard error.
    Restore();
    return QString::fromLocal8Bit(ReadAll(path_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

 private:
  void Restore() {
    // Lines() and the destructor both come here; the -1 set below makes the second call do
    // nothing.
    if (saved_ < 0) return;
    // Text still buffered belongs to the capture and has to reach the file before descriptor 2
    // points elsewhere.
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  QString path_;
  int saved_ = -1;
};

// Records what QDesktopServices::openUrl is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // Has to stay a slot with this name: the handler is registered by the string "open" and called
  // through the meta-object.
  void open(const QUrl& url) { urls << url; }
};

}  // namespace

class tst_QtHost : public QObject {
  Q_OBJECT

 private:
  // One scratch folder serves the whole run; init() empties the disc and the home in it before
  // each case and makes files_ anew on top of them.
  QTemporaryDir scratch_;
  QString bin_;      // holds the stub wine
  QString wineLog_;  // what the stub wine was started with
  QString savedPath_;
  QString disc_;
  QString desktopDir_;
  std::unique_ptr<DiscFileSystem> files_;
  UrlRecorder opened_;

  // The runtime folder decides which lock a child competes for: children given the same folder
  // compete, others do not meet. The test object owns the process.
  QProcess* StartLockChild(const QString& runtimeDir) {
    auto* child = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock")});
    return child;
  }
  static QString FirstLine(QProcess* child) {
    // Output may arrive in pieces, so this waits for a whole line. It gives up when ten seconds
    // pass without data or the child ends, and the line read is then empty.
    while (!child->canReadLine() && child->waitForReadyRead(10000)) {
    }
    return QString::fromLatin1(child->readLine()).trimmed();
  }

  // Every start of the stub wine: its working folder, then its arguments.
  QList<QStringList> WineStarts() const {
    QList<QStringList> starts;
    const QByteArray log = ReadAll(wineLog_);
    for (const QByteArray& record : log.split('\x1e')) {
      // The separator stands after a record, so the split leaves an empty piece at the end; an
      // empty log gives one too.
      if (record.isEmpty()) continue;
      QStringList fields;
      for (const QByteArray& field : record.split('\0')) fields << QString::fromUtf8(field);
      fields.removeLast();  // after the last NUL
      starts << fields;
    }
    return starts;
  }

  QString Prefix() const { return scratch_.filePath(QStringLiteral("data/korimax-menu/wine")); }

  static QWidget* WaitForModal() {
    QWidget* modal = nullptr;
    (void)QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 5000);
    // Null when no dialog has come up within five seconds, so callers check before they use it.
    return modal;
  }

 private slots:
  void initTestCase() {
    QVERIFY(scratch_.isValid());
    bin_ = scratch_.filePath(QStringLiteral("bin"));
    wineLog_ = scratch_.filePath(QStringLiteral("wine.log"));
    QDir().mkpath(bin_);
    // Records its working folder and arguments, NUL-separated, one record each start.
    WriteFile(bin_ + QStringLiteral("/wine"),
              "#!/bin/sh\n"
              "{ printf '%s\\0' \"$(pwd)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done;"
              " printf '\\036'; } >> \"$KORIMAX_WINE_LOG\"\n");
    // Without the execute bit a lookup in PATH would pass over the stub.
    QFile::setPermissions(bin_ + QStringLiteral("/wine"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The script finds its log through the environment, which the shell's child processes inherit.
    qputenv("KORIMAX_WINE_LOG", QFile::encodeName(wineLog_));
    // The menu's Wine prefix and Wine's logs go to the scratch folder; a
    // prefix is there already (a test of its making removes it).
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch_.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch_.filePath(QStringLiteral("cache"))));
    // init() builds each case's PATH from this value, so it has to be saved before a case replaces
    // it.
    savedPath_ = qEnvironmentVariable("PATH");
    // File URLs that go through QDesktopServices end up in opened_, so no editor or file manager
    // comes up during the run. The handler is taken away again at the end, because the recorder
    // dies with the test object.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened_, "open");
  }

  void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

  // Runs before each case and each data row: an empty disc and desktop, no old log and no dosbox,
  // so a case sees only what it makes itself.
  void init() {
    disc_ = scratch_.filePath(QStringLiteral("disc"));
    desktopDir_ = scratch_.filePath(QStringLiteral("home/Desktop"));
    QDir(disc_).removeRecursively();
    QDir(scratch_.filePath(QStringLiteral("home"))).removeRecursively();
    QDir().mkpath(disc_);
    QDir().mkpath(desktopDir_);
    QFile::remove(wineLog_);
    QFile::remove(bin_ + QStringLiteral("/dosbox"));
    // Together with the DLL below, this is a 64-bit prefix that has its 32-bit part, ready for a
    // 32-bit program. Cases about a missing or incomplete prefix take pieces away.
    WriteFile(Prefix() + QStringLiteral("/system.reg"), "WINE REGISTRY Version 2\n\n#arch=win64\n");
    WriteFile(Prefix() + QStringLiteral("/drive_c/windows/syswow64/kernel32.dll"), "MZ");
    opened_.urls.clear();
    // Puts the stub's folder in front again, also after a case that pointed PATH at nothing.
    qputenv("PATH", (bin_ + QLatin1Char(':') + savedPath_).toLocal8Bit());
    // Made after the folders are there. Drive Q is the disc and the last path is the desktop that
    // copying and unpacking aim at.
    files_ = std::make_unique<DiscFileSystem>(
        DriveLayout{fs::path(QFile::encodeName(disc_).toStdString()), QLatin1Char('Q'),
                    fs::path(QFile::encodeName(desktopDir_).toStdString())});
  }

  // --- single instance -------------------------------------------------

  void singleInstance_aKilledFirstCopyDoesNotBlock() {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QProcess* first = StartLockChild(runtime.path());
    QCOMPARE(FirstLine(first), QStringLiteral("first"));
    {
      // In a scope of its own, so this copy is gone before the first is killed and the check below
      // starts with a fresh object.
      QtDesktop desktop;
      QVERIFY(desktop.AnotherCopyRunning());
    }
    first->kill();  // SIGKILL: no chance to clean up
    // waitForFinished also tells that the kernel has closed the killed process's files, so what it
    // held through them is free again.
    QVERIFY(first->waitForFinished(5000));

    QtDesktop desktop;
    QVERIFY(!desktop.AnotherCopyRunning());
    // Asking twice gives the same answer: the copy that holds the lock does not mistake its own
    // lock for someone else's.
    QVERIFY2(!desktop.AnotherCopyRunning(), "the holder itself is no other copy");
    QProcess* second = StartLockChild(runtime.path());
    // Shows that the lock taken above keeps out another process, not just another object in this
    // one.
    QCOMPARE(FirstLine(second), QStringLiteral("another"));
    second->closeWriteChannel();
    QVERIFY(second->waitForFinished(5000));
  }

  void singleInstance_aLaterCopyBringsTheFirstToTheFront() {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    auto* first = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    first->setProcessEnvironment(env);
    first->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--raise-target")});
    QCOMPARE(FirstLine(first), QStringLiteral("first"));
    // SocketPath() goes by this process's XDG_RUNTIME_DIR, which was set above to the folder the
    // child was given. With different folders the two would not find each other.
    QVERIFY(QFileInfo::exists(QtDesktop::SocketPath()));

    // Started before the second copy is made, because the message is written during its
    // AnotherCopyRunning().
    StderrCapture err(scratch_.filePath(QStringLiteral("raise.err")));
    {
      QtDesktop desktop;
      QVERIFY(desktop.AnotherCopyRunning());
    }
    QCOMPARE(
        err.Lines(),
        QStringList{QStringLiteral("korimax-menu: already running; its window was brought to the front")});
    // The child's second line. It prints it once its own window is up again, so this checks the
    // window itself and not just the message of the later copy.
    QCOMPARE(FirstLine(first), QStringLiteral("restored"));
    QVERIFY(first->waitForFinished(5000));

    // A copy killed with -9 leaves its socket file; the next first copy
    // listens there all the same.
    auto* killed = new QProcess(this);
    killed->setProcessEnvironment(env);
    killed->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--raise-target")});
    QCOMPARE(FirstLine(killed), QStringLiteral("first"));
    killed->kill();
    QVERIFY(killed->waitForFinished(5000));
    // The file left by the killed copy is what this part is about; without it the next check would
    // test an ordinary start.
    QVERIFY(QFileInfo::exists(QtDesktop::SocketPath()));
    QtDesktop next;
    QVERIFY(!next.AnotherCopyRunning());
    // It answers there (it has no window to bring forward).
    QCOMPARE(AskBesideEventLoop(QtDesktop::SocketPath(), "raise"), std::optional<QByteArray>("no window"));
  }

  // The channel itself: each line gets its answer; a caller that floods it
  // without an end of line is cut off; nobody listening is no answer.
  void lineServer_answersLinesAndCutsOffFloods() {
    // The server answers through this thread's event loop, so the questions below are put from a
    // thread beside it.
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel.socket"));
    QString error;
    // A null server means that listening failed, and error then says why.
    auto server = LineServer::Listen(
        path, [](const QByteArray& line) { return line == "ping" ? QByteArray("pong") : QByteArray("?"); },
        &error);
    QVERIFY2(server, qPrintable(error));
    // Nobody but the owner's group could be let in by mistake here: reading by the group and
    // reading or writing by others all have to be off.
    QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    auto ask = [&](const QByteArray& line) { return AskBesideEventLoop(path, line); };
    QCOMPARE(ask("ping"), std::optional<QByteArray>("pong"));
    // Blanks and the carriage return around the line are taken off before the handler sees it, so
    // "  ping \r" arrives as "ping".
    QCOMPARE(ask("  ping \r"), std::optional<QByteArray>("pong"));
    QCOMPARE(ask("other"), std::optional<QByteArray>("?"));
    // A flood with no end of line: the server closes the connection.
    {
      // A bare socket, since AskLine sends a proper line and the flood must have no end of line.
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const QByteArray name = QFile::encodeName(path);
      // The address was zeroed above, so the copied name is followed by a NUL as long as it is
      // shorter than sun_path.
      std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
      QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      const QByteArray flood(LineServer::kMaxLine * 8, 'x');
      // The event loop stands still during this call, so the server reads nothing yet and the
      // socket's buffers have to take the whole flood. MSG_NOSIGNAL turns a closed connection into
      // an error in place of SIGPIPE.
      QCOMPARE(send(fd, flood.constData(), std::size_t(flood.size()), MSG_NOSIGNAL), ssize_t(flood.size()));
      const timeval bound{3, 0};  // a server that keeps the connection fails here, not by hanging
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
      char byte;
      ssize_t got = -1;
      std::atomic<bool> done{false};
      std::thread reader([&] {
        // 0 means that the server closed the connection; -1 would be the three-second bound or an
        // error.
        got = recv(fd, &byte, 1, 0);
        done = true;
      });
      while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      reader.join();
      close(fd);
      QCOMPARE(got, ssize_t(0));
    }
    QCOMPARE(ask("ping"), std::optional<QByteArray>("pong"));  // and it serves the next
    // Destroying the server takes its socket file away. A call after that yields nullopt, which is
    // distinct from an empty answer.
    server.reset();
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(AskLine(path, "ping", 500, 500), std::nullopt);
  }

  void singleInstance_exactlyOneOfSimultaneousStartsGetsThrough() {
    QTemporaryDir runtime;
    QList<QProcess*> children;
    // All eight are started before an answer is read, so their attempts overlap as far as the
    // machine allows.
    for (int i = 0; i < 8; ++i) children << StartLockChild(runtime.path());
    QStringList answers;
    // Each child keeps running after its answer. The winner thus holds the lock until the last one
    // has asked; letting it go earlier could give a second "first".
    for (QProcess* child : children) answers << FirstLine(child);
    for (QProcess* child : children) child->closeWriteChannel();
    for (QProcess* child : children) QVERIFY(child->waitForFinished(5000));
    // One and seven make eight, so a child that gave no answer fails the case as well.
    QCOMPARE(answers.count(QStringLiteral("first")), 1);
    QCOMPARE(answers.count(QStringLiteral("another")), 7);
  }

  // --- message boxes ---------------------------------------------------

  // A box with no owner given (a failed unpack's, Wine's) sits over the
  // program's window, not in the middle of the screen.
  void boxWithoutOwnerBelongsToTheProgramsWindow() {
    QWidget menu;
    menu.setGeometry(40, 30, 637, 477);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // With no active window to go by, ShowMessageBox has to find the program's window in another
    // way.
    QApplication::setActiveWindow(nullptr);
    // A mark that is neither null nor a window and is only compared: if no box comes up it stays,
    // and the comparison fails. Starting from null would look like a box without a parent.
    QWidget* owner = reinterpret_cast<QWidget*>(1);
    // Queued before the call below, which blocks until the box is closed; the timer fires inside
    // the box's own event loop.
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(WaitForModal());
      if (!box) return;
      owner = box->parentWidget();
      box->done(0);
    });
    ShowMessageBox(nullptr, QStringLiteral("解凍できませんでした。"), MessageButtons::Ok,
                   MessageIcon::Critical, QStringLiteral("LHASA"));
    QCOMPARE(owner, &menu);
  }

  // The enums travel as int, which QVariant can hold and print without registering them. An
  // expected title that differs from the one given shows the default for an empty title.
  void messageBox_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("press");  // a button text, or "Escape"
    QTest::addColumn<QStringList>("expectedButtons");
    QTest::addColumn<int>("expectedIcon");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<int>("answer");
    const QStringList yesNo{QStringLiteral("はい"), QStringLiteral("いいえ")};
    QTest::newRow("question answered yes")
        << int(MessageButtons::YesNo) << int(MessageIcon::Question) << kCaption << QStringLiteral("はい")
        << yesNo << int(QMessageBox::Question) << kCaption << int(MessageAnswer::Yes);
    QTest::newRow("question answered no")
        << int(MessageButtons::YesNo) << int(MessageIcon::Question) << kCaption << QStringLiteral("いいえ")
        << yesNo << int(QMessageBox::Question) << kCaption << int(MessageAnswer::No);
    // Escape counts as No, so dismissing a question does not agree to it.
    QTest::newRow("question escaped is no")
        << int(MessageButtons::YesNo) << int(MessageIcon::Question) << kCaption << QStringLiteral("Escape")
        << yesNo << int(QMessageBox::Question) << kCaption << int(MessageAnswer::No);
    QTest::newRow("notice with default title")
        << int(MessageButtons::Ok) << int(MessageIcon::Exclamation) << QString() << QStringLiteral("OK")
        << QStringList{QStringLiteral("OK")} << int(QMessageBox::Warning) << QStringLiteral("Korimx200310")
        << int(MessageAnswer::Ok);
    QTest::newRow("error") << int(MessageButtons::Ok) << int(MessageIcon::Critical) << QString()
                           << QStringLiteral("OK") << QStringList{QStringLiteral("OK")}
                           << int(QMessageBox::Critical) << QStringLiteral("Korimx200310")
                           << int(MessageAnswer::Ok);
  }

  void messageBox() {
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, press);
    QFETCH(QStringList, expectedButtons);
    QFETCH(int, expectedIcon);
    QFETCH(QString, expectedTitle);
    QFETCH(int, answer);

    QStringList seenButtons;
    QString seenTitle, seenText;
    int seenIcon = -1;
    // Runs inside the box's event loop: it first notes what the box shows and then answers it,
    // since the widgets may be gone once MessageBox returns.
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(WaitForModal());
      if (!box) return;
      seenTitle = box->windowTitle();
      seenText = box->text();
      seenIcon = box->icon();
      QAbstractButton* target = nullptr;
      // The order is noted too: the list compared below expects Yes before No.
      for (QAbstractButton* b : box->buttons()) {
        seenButtons << b->text();
        if (b->text() == press) target = b;
      }
      if (press == QLatin1String("Escape")) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else if (target) {
        QTest::mouseClick(target, Qt::LeftButton);
      } else {
        // Closes a box that lacks the expected button, so that the case fails on its comparisons
        // and does not hang.
        box->done(0);
      }
    });
    QtDesktop desktop;
    const MessageAnswer got = desktop.MessageBox(QStringLiteral("インストールを開始します。"),
                                                 MessageButtons(buttons), MessageIcon(icon), title);
    QCOMPARE(seenButtons, expectedButtons);
    QCOMPARE(seenIcon, expectedIcon);
    QCOMPARE(seenTitle, expectedTitle);
    QCOMPARE(seenText, QStringLiteral("インストールを開始します。"));
    QCOMPARE(int(got), answer);
  }

  // --- clipboard, clocks -----------------------------------------------

  void clipboard_offersPngAndBmp() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Two pixels in opposite corners would give away a flipped picture or swapped colour channels,
    // which a plain white one would hide.
    image.setPixel(0, 0, qRgb(200, 10, 30));
    image.setPixel(2, 1, qRgb(5, 160, 250));
    QtDesktop desktop;
    QVERIFY(desktop.SetClipboardImage(image));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    for (const char* type : {"image/png", "image/bmp"}) {
      QVERIFY2(data->hasFormat(QLatin1String(type)), type);
      const QImage pasted = QImage::fromData(data->data(QLatin1String(type)));
      // The decoder may choose another pixel format, and QImage compares unequal across formats,
      // so the picture is brought back to RGB32. Both formats are lossless, hence the exact
      // comparison.
      QCOMPARE(pasted.convertToFormat(QImage::Format_RGB32), image);
    }
    desktop.ClearClipboard();
    data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!data || !data->hasFormat(QStringLiteral("image/png")));
    // A null picture is refused with false.
    QVERIFY(!desktop.SetClipboardImage(QImage()));
  }

  void clipboard_x11_otherProgramsCanPaste() {
    // Without the xcb platform there is no X selection for another program to ask for.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(10, 120, 230));
    image.setPixel(3, 2, qRgb(250, 250, 0));
    QtDesktop desktop;
    QVERIFY(desktop.SetClipboardImage(image));
    // xclip asks this process for the selection, so the event loop must run.
    auto paste = [](const QString& target) {
      // A real second client: the bytes travel through the X server, which a look at this
      // process's own clipboard would not test.
      QProcess xclip;
      xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                            QStringLiteral("-t"), target, QStringLiteral("-o")});
      (void)QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000);
      return xclip.readAllStandardOutput();
    };
    const QByteArray targets = paste(QStringLiteral("TARGETS"));
    // TARGETS is the X11 question for the list of formats on offer; both have to be named there
    // for other programs to ask for them.
    QVERIFY2(targets.contains("image/png") && targets.contains("image/bmp"), targets.constData());
    for (const char* type : {"image/png", "image/bmp"}) {
      const QImage pasted = QImage::fromData(paste(QLatin1String(type)));
      QCOMPARE(pasted.convertToFormat(QImage::Format_RGB32), image);
    }
  }

  void clipboard_x11_stepOfferedAfterTheRepaint() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    // A viewer's step: its own picture cleared, the next one put there and
    // the window asked to repaint, in one go. The next picture is offered
    // once the window has painted (the selection's round trip is not part of
    // the step); until then nothing is offered.
    QImage first(4, 3, QImage::Format_RGB32), next(4, 3, QImage::Format_RGB32);
    first.fill(qRgb(10, 120, 230));
    next.fill(qRgb(250, 250, 0));
    // Says whether the clipboard offers exactly this picture. No data, no PNG or a different
    // picture all give false.
    auto offers = [](const QImage& image) {
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      return data && data->hasFormat(QStringLiteral("image/png")) &&
             QImage::fromData(data->data(QStringLiteral("image/png")))
                     .convertToFormat(QImage::Format_RGB32) == image;
    };
    // Calls painted from within its paint event, so the clipboard's state can be read at that very
    // moment.
    struct Window : QWidget {
      std::function<void()> painted;
      void paintEvent(QPaintEvent*) override {
        if (painted) painted();
      }
    } window;
    window.resize(40, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtDesktop desktop;
    QVERIFY(desktop.SetClipboardImage(first));
    // With no clear just before it, a picture is offered at once; the delay belongs to a clear
    // followed by a new picture.
    QVERIFY(offers(first));

    int paints = 0;
    // Starts as true, the wrong answer, so the check below also fails when no paint happened at
    // all.
    bool offeredAtPaint = true;
    window.painted = [&] {
      ++paints;
      offeredAtPaint = offers(next);
    };
    desktop.ClearClipboard();
    QVERIFY(desktop.SetClipboardImage(next));
    window.update();
    // The event loop has not run since the clear, so this is the state in between: the old picture
    // is gone and the new one is not yet offered.
    QVERIFY(!offers(first) && !offers(next));
    QTRY_VERIFY(offers(next));
    // The offer costs no repaint of its own: the window painted once, for update().
    QCOMPARE(paints, 1);
    QVERIFY(!offeredAtPaint);

    // A clear before the offer went out: nothing is offered after all.
    desktop.ClearClipboard();
    QVERIFY(desktop.SetClipboardImage(first));
    desktop.ClearClipboard();
    // Time for an offer still queued to come out after all, which the check below would then
    // catch.
    QTest::qWait(50);
    QVERIFY(!offers(first) && !offers(next));
  }

  void clipboard_x11_handedToTheClipboardManager() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    FakeClipboardManager manager;
    // The manager has to own its selection before the hand-over, as the picture's owner looks for
    // it then.
    QVERIFY(manager.Start());
    // A wallpaper-sized picture of noise: a PNG of about a megabyte.
    QImage image(640, 480, QImage::Format_RGB32);
    // A fixed start value gives the same noise in each run. Noise hardly compresses, so the PNG
    // stays near the 640 * 480 * 3 = 921600 bytes of the colours. The shift drops the low byte and
    // leaves the 24 colour bits.
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    QtDesktop desktop;
    QVERIFY(desktop.SetClipboardImage(image));
    // The hand-over concerns a clipboard that this program owns; this confirms that the case
    // starts there.
    QVERIFY(QGuiApplication::clipboard()->ownsClipboard());
    // True means that the manager confirmed within five seconds. It can confirm only if this
    // thread answers its request for the picture while it waits.
    QVERIFY(HandClipboardToManager(5000));
    const QByteArray saved = manager.Saved();
    QCOMPARE(QImage::fromData(saved, "PNG").convertToFormat(QImage::Format_RGB32), image);
  }

  // The program's end hands its picture to the manager before it goes: a
  // copy that puts a picture on the clipboard and ends, seen from outside.
  void clipboard_x11_handedOverByTheProgramsEnd() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    FakeClipboardManager manager;
    QVERIFY(manager.Start());
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end-with-picture")});
    // Longer than the ten seconds after which the manager's thread gives up, so a hand-over that
    // fails shows in the checks and not as a cut-off child.
    QVERIFY(child.waitForFinished(15000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The child has ended by now, so these bytes exist only because they were handed over before
    // it went.
    QCOMPARE(QImage::fromData(manager.Saved(), "PNG").convertToFormat(QImage::Format_RGB32), EndPicture());
  }

  void clock_countsMillisecondsTogether() {
    QtClock clock;
    const std::int32_t tick0 = clock.TickCount();
    const std::uint32_t time0 = clock.TimeGetTime();
    QThread::msleep(120);
    // Differences are compared, since the two clocks need not start at the same value; unsigned
    // subtraction also stays right if the counter passes its end in between.
    const std::int32_t ticks = clock.TickCount() - tick0;
    const std::uint32_t times = clock.TimeGetTime() - time0;
    // The lower bound leaves 5 ms below the 120 slept for coarse ticks. The upper one is wide, so
    // that a loaded machine does not fail the case.
    QVERIFY2(ticks >= 115 && ticks < 2000, qPrintable(QString::number(ticks)));
    QVERIFY2(times >= 115 && times < 2000, qPrintable(QString::number(times)));
  }

  // --- the window in front ---------------------------------------------

  void foregroundTitle_ownWindowOffX11() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) QSKIP("X11 has its own cases");
    QtDesktop desktop;
    QWidget window;
    window.setWindowTitle(kCaption);
    window.show();
    // Activation reaches the window through the event loop, hence the retrying comparison below.
    window.activateWindow();
    QTRY_COMPARE(desktop.ForegroundTitle(), kCaption);
    window.hide();
    // With no window of ours in front the title is empty.
    QTRY_COMPARE(desktop.ForegroundTitle(), QString());
  }

  // The first column chooses, in the case itself, which window is made the active one. The windows
  // are the same in each row.
  void foregroundTitle_x11_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expected");
    QTest::newRow("active window with _NET_WM_NAME") << "active-named" << kCaption;
    QTest::newRow("unnamed child walks up to its parent") << "active-child" << kCaption;
    QTest::newRow("WM_NAME only") << "active-wmname" << QStringLiteral("plain WM_NAME");
    QTest::newRow("no window manager: the input focus") << "focus-named" << kCaption;
    QTest::newRow("active window none") << "active-none" << QString();
    QTest::newRow("a Qt window of ours") << "active-qt" << kCaption;
  }

  void foregroundTitle_x11() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    QFETCH(QString, how);
    QFETCH(QString, expected);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    // The application's own connection, shared with Qt; nothing here may close it.
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto atom = [c](const char* name) {
      Reply<xcb_intern_atom_reply_t> r(
          xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr));
      return r->atom;
    };
    const xcb_atom_t netActive = atom("_NET_ACTIVE_WINDOW");
    const xcb_atom_t netName = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    auto makeWindow = [&](xcb_window_t parent) {
      const xcb_window_t w = xcb_generate_id(c);
      xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, 0, 0, 50, 40, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        XCB_COPY_FROM_PARENT, 0, nullptr);
      xcb_map_window(c, w);
      return w;
    };
    const QByteArray caption = kCaption.toUtf8();
    const xcb_window_t named = makeWindow(root);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, named, netName, utf8, 8, caption.size(),
                        caption.constData());
    // Has no name itself but lies inside the named window, so a title can come only from walking
    // up to the parent.
    const xcb_window_t child = makeWindow(named);
    // Carries the old WM_NAME alone, without _NET_WM_NAME, to test the step back to it.
    const xcb_window_t plain = makeWindow(root);
    const QByteArray plainName("plain WM_NAME");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, plain, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        plainName.size(), plainName.constData());
    QWidget qtWindow;
    qtWindow.setWindowTitle(kCaption);
    qtWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&qtWindow));

    // The test plays the window manager: it writes the active window on the root itself, as one
    // value of 32 bits.
    auto setActive = [&](xcb_window_t w) {
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, netActive, XCB_ATOM_WINDOW, 32, 1, &w);
    };
    if (how == QLatin1String("active-named")) setActive(named);
    if (how == QLatin1String("active-child")) setActive(child);
    if (how == QLatin1String("active-wmname")) setActive(plain);
    // The property is there but names no window. That is different from a missing property: the
    // title has to be empty and the input focus is not asked.
    if (how == QLatin1String("active-none")) setActive(XCB_WINDOW_NONE);
    if (how == QLatin1String("active-qt")) setActive(xcb_window_t(qtWindow.winId()));
    if (how == QLatin1String("focus-named")) {
      // Without the property there is no window manager to go by, and the window with the input
      // focus counts.
      xcb_delete_property(c, root, netActive);
      xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, named, XCB_CURRENT_TIME);
    }
    // The server handles a connection's requests in order, so this reply tells that the windows,
    // names and property are in place. The reply was allocated with malloc and is not needed
    // further.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // round trip

    QtDesktop desktop;
    const QString title = desktop.ForegroundTitle();
    // Tidied up before the comparison, which returns at once on failure and would leave a false
    // active window on the root for the next row.
    xcb_delete_property(c, root, netActive);
    for (xcb_window_t w : {child, named, plain}) xcb_destroy_window(c, w);
    xcb_flush(c);
    QCOMPARE(title, expected);
  }

  // --- where a window is ----------------------------------------------

  void logicalFromNative_data() {
    QTest::addColumn<QList<ScaledScreen>>("screens");
    QTest::addColumn<qsizetype>("fallback");
    QTest::addColumn<QPoint>("native");
    QTest::addColumn<QPoint>("logical");
    // A screen is given by its corner as the server has it, its size in logical units and its
    // factor: 1280 x 800 at 2 covers 2560 x 1600 device pixels.
    const QList<ScaledScreen> one{{QRect(0, 0, 1280, 1024), 1}};
    const QList<ScaledScreen> two{{QRect(0, 0, 1280, 800), 2}};
    const QList<ScaledScreen> threeHalves{{QRect(0, 0, 1707, 1067), 1.5}};
    const QList<ScaledScreen> fiveQuarters{{QRect(0, 0, 2048, 1280), 1.25}};
    QTest::newRow("unscaled") << one << qsizetype(0) << QPoint(642, 312) << QPoint(642, 312);
    QTest::newRow("2x") << two << qsizetype(0) << QPoint(1284, 624) << QPoint(642, 312);
    // Halves are rounded up: 1285 / 2 = 642.5 gives 643, and 623 / 2 = 311.5 gives 312.
    QTest::newRow("2x, odd pixel rounds up") << two << qsizetype(0) << QPoint(1285, 623) << QPoint(643, 312);
    QTest::newRow("1.5x") << threeHalves << qsizetype(0) << QPoint(963, 468) << QPoint(642, 312);
    // 1000 / 1.5 = 666.67 gives 667 and 469 / 1.5 = 312.67 gives 313: the nearest logical point,
    // not the one below.
    QTest::newRow("1.5x, between pixels")
        << threeHalves << qsizetype(0) << QPoint(1000, 469) << QPoint(667, 313);
    // 802 / 1.25 = 641.6 is rounded to 642; 390 / 1.25 is exactly 312.
    QTest::newRow("1.25x") << fiveQuarters << qsizetype(0) << QPoint(802, 390) << QPoint(642, 312);
    // The point lies on no screen, so the factor of the fallback screen applies: -8 / 2 = -4 and
    // -40 / 2 = -20.
    QTest::newRow("left of the screen: the window's screen")
        << two << qsizetype(0) << QPoint(-8, -40) << QPoint(-4, -20);
    // Screens of their own factors side by side (QT_SCREEN_SCALE_FACTORS): a
    // screen keeps its corner where the server has it and scales from there.
    const QList<ScaledScreen> mixed{{QRect(0, 0, 1280, 1024), 1}, {QRect(1280, 0, 1280, 800), 2}};
    // The fallback names the other screen on purpose: a point that lies on a screen goes by that
    // one. Its x of 1279 is the last before the second screen begins.
    QTest::newRow("mixed, on the unscaled one")
        << mixed << qsizetype(1) << QPoint(1279, 10) << QPoint(1279, 10);
    // The distance from the corner is scaled and the corner is added back: 1280 + (1480 - 1280) /
    // 2 = 1380, and 100 / 2 = 50. Dividing the whole x would give 740, a point on the other
    // screen.
    QTest::newRow("mixed, on the 2x one") << mixed << qsizetype(0) << QPoint(1480, 100) << QPoint(1380, 50);
    // y = 1700 lies below both screens, the second of which ends at device pixel 1600. The
    // fallback, screen 1, gives 1280 + 200 / 2 = 1380 and 1700 / 2 = 850.
    QTest::newRow("mixed, beyond both: the window's")
        << mixed << qsizetype(1) << QPoint(1480, 1700) << QPoint(1380, 850);
  }

  void logicalFromNative() {
    QFETCH(QList<ScaledScreen>, screens);
    QFETCH(qsizetype, fallback);
    QFETCH(QPoint, native);
    QFETCH(QPoint, logical);
    QCOMPARE(LogicalFromNative(native, screens, fallback), logical);
  }

  void framedClientOrigin_x11_inLogicalCoordinates() {
    // The server's answer for a window framed by a window manager, in the
    // coordinates the window was placed in, at the run's scale factor (the
    // test runs unscaled and at QT_SCALE_FACTOR 2 and 1.5). This test frames
    // the window itself, as a manager would: into a window of its own.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Odd numbers put the rounding to the test: at 1.5 they become 151.5 and 121.5, which QPoint
    // rounds to 152 and 122; divided again that is 101.33 and 81.33, so 101 and 81 have to come
    // back.
    const QPoint placed(101, 81);
    QWidget window;
    window.setFixedSize(200, 150);
    window.move(placed);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtDesktop desktop;
    // A window whose parent is the root yields no value, so callers can tell "no frame" from an
    // origin of 0, 0.
    QVERIFY(!desktop.FramedClientOrigin(window));  // not framed

    const auto id = static_cast<xcb_window_t>(window.winId());
    // Asks the server where the window's corner lies on the root; used before and after the
    // framing to show that the window itself did not move.
    const auto nativeAt = [&]() -> std::optional<QPoint> {
      Reply<xcb_translate_coordinates_reply_t> at(
          xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr));
      if (!at) return std::nullopt;
      return QPoint(at->dst_x, at->dst_y);
    };
    const auto native = nativeAt();
    QVERIFY(native);
    const qreal ratio = window.devicePixelRatioF();
    QCOMPARE(*native, placed * ratio);  // the server counts device pixels
    const QPoint inFrame(7, 23);
    const xcb_window_t frame = xcb_generate_id(c);
    // The frame starts 7 and 23 pixels up and left, so that the window inside it keeps its place:
    // unscaled, 101 - 7 = 94 and 81 - 23 = 58, and 94 + 7 and 58 + 23 lead back to 101, 81.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, root, native->x() - inFrame.x(),
                      native->y() - inFrame.y(), 500, 500, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(c, frame);
    xcb_reparent_window(c, id, frame, inFrame.x(), inFrame.y());
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // round trip
    QCOMPARE(nativeAt(), native);

    const auto origin = desktop.FramedClientOrigin(window);
    // Taken out of the frame first: destroying a window destroys the windows in it, which would
    // take Qt's own with it. Both steps come before the comparison, since a failure returns there.
    xcb_reparent_window(c, id, root, native->x(), native->y());
    xcb_destroy_window(c, frame);
    xcb_flush(c);
    QCOMPARE(origin, std::optional<QPoint>(placed));
  }

  // --- the shell -------------------------------------------------------

  void start_runsOnlyTheOneProgram_data() {
    QTest::addColumn<QString>("program");  // disc-relative file to make
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("arguments");
    // In these rows the shell's metacharacters have to arrive as plain text: blanks outside quotes
    // separate arguments, and ; & $( ) and ` mean nothing. A shell in between would run touch and
    // leave a PWNED file.
    QTest::newRow("metacharacters in the arguments")
        << "SETUP\\SET UP.EXE"
        << "\"Q:\\SETUP\\SET UP.EXE\" a;touch PWNED1 \"b & touch PWNED2\" $(touch PWNED3) `touch PWNED4`"
        << QStringList{"a;touch", "PWNED1", "b & touch PWNED2", "$(touch", "PWNED3)", "`touch", "PWNED4`"};
    QTest::newRow("metacharacters in the program's name")
        << "FREE\\a&b;$(touch PWNED5)`touch PWNED6`.exe"
        << "\"Q:\\FREE\\a&b;$(touch PWNED5)`touch PWNED6`.exe\"" << QStringList{};
    // Quotes switch within a word: "x" closes, &touch joins on and the blank ends the first
    // argument. The quote after PWNED7 opens again and is not closed, so the following blank
    // belongs to the argument: "PWNED7 y".
    QTest::newRow("a quote in an argument")
        << "SETUP\\SETUP.EXE"
        << "Q:\\SETUP\\SETUP.EXE \"x\"&touch PWNED7\" y" << QStringList{"x&touch", "PWNED7 y"};
    // The first word, Q:\My, is no program; the name is to be taken up to setup.exe, where a file
    // exists, and the rest are arguments.
    QTest::newRow("unquoted path with a blank") << "My Soft\\setup.exe"
                                                << "Q:\\My Soft\\setup.exe -x" << QStringList{"-x"};
  }

  void start_runsOnlyTheOneProgram() {
    QFETCH(QString, program);
    QFETCH(QString, commandLine);
    QFETCH(QStringList, arguments);
    const QString hostProgram =
        WriteFile(disc_ + QLatin1Char('/') + QString(program).replace(QLatin1Char('\\'), QLatin1Char('/')),
                  WindowsProgram());
    // A folder other than the program's is made current, so the check below can tell the current
    // folder from the program's own.
    QDir().mkpath(disc_ + QStringLiteral("/WORK"));
    QVERIFY(files_->ChangeDrive(QStringLiteral("Q")));
    QVERIFY(files_->ChangeFolder(QStringLiteral("Q:\\WORK")));

    // No unpacker is passed, as these lines start programs and unpack nothing.
    QtShell shell(*files_, {});
    QVERIFY(shell.Start(commandLine));
    QTRY_COMPARE(WineStarts().size(), 1);
    QTest::qWait(300);  // anything else a shell would have run has run by now
    const QList<QStringList> starts = WineStarts();
    QCOMPARE(starts.size(), 1);
    // The stub notes pwd, which may come with links resolved, so the expected path is made
    // canonical before they are compared.
    QCOMPARE(starts[0].first(), QFileInfo(disc_ + QStringLiteral("/WORK")).canonicalFilePath());
    QCOMPARE(starts[0].mid(1), QStringList{QFileInfo(hostProgram).absoluteFilePath()} + arguments);
    // touch would leave its file in the folder it ran in. These are the likely ones: the current
    // folder of the drive, the test's own, the program's and the scratch folder.
    for (const QString& folder : {disc_ + QStringLiteral("/WORK"), QDir::currentPath(),
                                  QFileInfo(hostProgram).absolutePath(), scratch_.path()}) {
      QVERIFY2(QDir(folder).entryList({QStringLiteral("PWNED*")}).isEmpty(), qPrintable(folder));
    }
  }

  void start_withoutWineFailsWithOneLine() {
    WriteFile(disc_ + QStringLiteral("/SETUP/SETUP.EXE"), WindowsProgram());
    // No wine can be found now; init() puts PATH back before the next case.
    qputenv("PATH", "/nonexistent");
    QtShell shell(*files_, {});
    // The user is told in a box what the program is and what it needs.
    QString boxText;
    QTimer closer;
    // A repeating timer, because the box comes up within Start() at a time not known beforehand
    // and blocks until it is closed.
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxText = box->text();
        box->done(0);
      }
    });
    closer.start(20);
    StderrCapture capture(scratch_.filePath(QStringLiteral("stderr.txt")));
    const bool started = shell.Start(QStringLiteral("Q:\\SETUP\\SETUP.EXE"));
    // Ends the capture before the checks, so their own messages are not caught in it.
    const QStringList lines = capture.Lines();
    QVERIFY(!started);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(QLatin1String("wine")), qPrintable(lines[0]));
    QVERIFY2(boxText.contains(QStringLiteral("Windows 用のプログラム")), qPrintable(boxText));
    QVERIFY2(boxText.contains(QStringLiteral("Wine")), qPrintable(boxText));
  }

  // What each kind of program file is handed to: DOSBox (its folder as
  // C:, closing with the program), Wine in the menu's prefix, or nothing but
  // a box.
  void start_byKind_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("runner");  // "dosbox", "wine" or "" (a box)
    QTest::addColumn<QString>("box");     // a line of the box
    // 64 bytes just reach the end of the field at 0x3C. Its zero points to no PE header, which
    // makes this a DOS program.
    QByteArray dos(64, '\0');
    dos[0] = 'M';
    dos[1] = 'Z';
    QTest::newRow("DOS program") << dos << "dosbox"
                                 << "";
    QTest::newRow("32-bit Windows program") << WindowsProgram() << "wine"
                                            << "";
    QTest::newRow("text named .EXE") << QByteArray("just text") << ""
                                     << "Windows のプログラムではないため";
    // Too short to hold the field at 0x3C, so the kind cannot be read and the MZ at the start is
    // not enough.
    QTest::newRow("MZ and nothing more") << QByteArray("MZ") << ""
                                         << "Windows のプログラムではないため";
  }
  void start_byKind() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, runner);
    QFETCH(QString, box);
    const QString dosboxLog = scratch_.filePath(QStringLiteral("dosbox.log"));
    QFile::remove(dosboxLog);
    // Notes its folder and arguments like the wine stub, but without a mark between starts, as one
    // start is read here. It is made in this case, and init() takes it away again.
    WriteFile(
        bin_ + QStringLiteral("/dosbox"),
        "#!/bin/sh\n{ printf '%s\\0' \"$(pwd)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } >> \"" +
            QFile::encodeName(dosboxLog) + "\"\n");
    QFile::setPermissions(bin_ + QStringLiteral("/dosbox"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString program = WriteFile(disc_ + QStringLiteral("/FREE/TOOL/TOOL.EXE"), bytes);
    QString boxText;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxText = shown->text();
        shown->done(0);
      }
    });
    closer.start(20);
    QtShell shell(*files_, {});
    const bool started = shell.Start(QStringLiteral("Q:\\FREE\\TOOL\\TOOL.EXE"));
    // Start() is true exactly when a runner took the program; a box alone counts as not started.
    QCOMPARE(started, !runner.isEmpty());
    if (runner == QLatin1String("dosbox")) {
      QTRY_VERIFY(!ReadAll(dosboxLog).isEmpty());
      // Field 0 is the working folder, so the arguments begin at 1. value() gives an empty entry
      // where the list is too short and so leads to a failed comparison, not a crash.
      const QList<QByteArray> fields = ReadAll(dosboxLog).split('\0');
      QCOMPARE(fields.value(1), QFile::encodeName(QFileInfo(program).absoluteFilePath()));
      QCOMPARE(fields.value(2), QByteArray("-exit"));
    } else if (runner == QLatin1String("wine")) {
      QTRY_COMPARE(WineStarts().size(), 1);
      QCOMPARE(WineStarts()[0].value(1), QFileInfo(program).absoluteFilePath());
    } else {
      QTRY_VERIFY(!boxText.isEmpty());
      QVERIFY2(boxText.contains(box), qPrintable(boxText));
    }
    // Time for a second, unwanted runner to write to its log before the logs are checked for being
    // empty.
    QTest::qWait(200);
    if (runner != QLatin1String("wine")) QVERIFY(WineStarts().isEmpty());
    if (runner != QLatin1String("dosbox")) QVERIFY(ReadAll(dosboxLog).isEmpty());
  }

  // Without a prefix, wineboot makes it first, then the program starts in it.
  void start_makesThePrefixFirst() {
    // init() has just made a prefix; this case begins without one.
    QDir(Prefix()).removeRecursively();
    WriteFile(disc_ + QStringLiteral("/SETUP/SETUP.EXE"), WindowsProgram());
    QtShell shell(*files_, {});
    QVERIFY(shell.Start(QStringLiteral("Q:\\SETUP\\SETUP.EXE")));
    // Two starts from one call: the program may follow only when wineboot has ended, and the order
    // of the records shows that.
    QTRY_COMPARE(WineStarts().size(), 2);
    QCOMPARE(WineStarts()[0].mid(1), (QStringList{"wineboot", "--init"}));
    QVERIFY(WineStarts()[1].value(1).endsWith(QStringLiteral("/SETUP/SETUP.EXE")));
    QVERIFY(!QFileInfo::exists(scratch_.filePath(QStringLiteral("home/.wine"))));
  }

  // A 64-bit prefix without its 32-bit part, for a 32-bit program: asked
  // first; No keeps it and starts nothing.
  void start_asksBeforeMakingAPrefixAgain() {
    // system.reg still says win64, so what remains is a 64-bit prefix that lacks the part a 32-bit
    // program needs.
    QFile::remove(Prefix() + QStringLiteral("/drive_c/windows/syswow64/kernel32.dll"));
    WriteFile(disc_ + QStringLiteral("/SETUP/SETUP.EXE"), WindowsProgram());
    QString question;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        question = shown->text();
        shown->done(QMessageBox::No);
      }
    });
    closer.start(20);
    QtShell shell(*files_, {});
    // The question is asked and answered within Start(), so its text is there when the call
    // returns.
    QVERIFY(!shell.Start(QStringLiteral("Q:\\SETUP\\SETUP.EXE")));
    QVERIFY2(question.contains(QStringLiteral("作り直しますか")), qPrintable(question));
    // After a No the prefix is still in place.
    QVERIFY(QFileInfo::exists(Prefix() + QStringLiteral("/system.reg")));
    QTest::qWait(200);
    QVERIFY(WineStarts().isEmpty());
  }

  // A Wine start that fails at once: a box with Wine's last lines.
  void start_showsAnEarlyWineFailure() {
    // Replaces the stub by one that writes a message to standard error and fails at once. The file
    // existed, so it keeps its execute bit.
    WriteFile(bin_ + QStringLiteral("/wine"),
              "#!/bin/sh\necho 'wine: could not load kernel32.dll, status c0000135' >&2\nexit 53\n");
    WriteFile(disc_ + QStringLiteral("/SETUP/SETUP.EXE"), WindowsProgram());
    QString boxText;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxText = shown->text();
        shown->done(0);
      }
    });
    closer.start(20);
    QtShell shell(*files_, {});
    // True, since a process was started; that it failed comes out later. The box therefore appears
    // after this call, from the event loop.
    QVERIFY(shell.Start(QStringLiteral("Q:\\SETUP\\SETUP.EXE")));
    QTRY_VERIFY_WITH_TIMEOUT(!boxText.isEmpty(), 5000);
    QVERIFY2(boxText.contains(QStringLiteral("could not load kernel32.dll")), qPrintable(boxText));
    QVERIFY(boxText.startsWith(QStringLiteral("Wine でプログラムを起動できませんでした。")));
    // Writes the recording stub over the failing one. It also saves a PATH that already begins
    // with the stub's folder; init() putting that folder in front once more changes no lookup.
    initTestCase();  // the recording stub again
  }

  // Explorer is not started through Wine: its command line is read for the folder, which then
  // opens in the user's own file manager. Text before the comma, such as /e, does not change the
  // folder.
  void start_explorerOpensTheFolder_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("folder");  // host folder below the scratch, or empty: nothing opens
    QTest::newRow("EXPLORER.EXE , on the disc") << "EXPLORER.EXE ,Q:\\FREE\\NET"
                                                << "disc/FREE/NET";
    QTest::newRow("Explorer.exe /e, on the desktop with a blank")
        << QStringLiteral("Explorer.exe /e, Z:%1\\KORIMX\\200310\\My Soft")
               // The data come before init(), which sets desktopDir_ to this.
               .arg(scratch_.filePath(QStringLiteral("home/Desktop"))
                        .replace(QLatin1Char('/'), QLatin1Char('\\')))
        << "home/Desktop/KORIMX/200310/My Soft";
    // The folder has to exist: otherwise Start() is false and nothing opens.
    QTest::newRow("a folder that is not there") << "EXPLORER.EXE ,Q:\\NOPE"
                                                << "";
  }

  void start_explorerOpensTheFolder() {
    QFETCH(QString, commandLine);
    QFETCH(QString, folder);
    QDir().mkpath(disc_ + QStringLiteral("/FREE/NET"));
    QDir().mkpath(desktopDir_ + QStringLiteral("/KORIMX/200310/My Soft"));
    QtShell shell(*files_, {});
    QCOMPARE(shell.Start(commandLine), !folder.isEmpty());
    if (folder.isEmpty()) {
      QVERIFY(opened_.urls.isEmpty());
    } else {
      QCOMPARE(opened_.urls.size(), 1);
      // Both sides are made canonical, so that links or a different spelling of the same folder do
      // not count as a difference.
      QCOMPARE(QFileInfo(opened_.urls[0].toLocalFile()).canonicalFilePath(),
               QFileInfo(scratch_.filePath(folder)).canonicalFilePath());
    }
    QVERIFY(WineStarts().isEmpty());
  }

  void start_unpackRunsOnAWorkerAndReportsFailure_data() {
    QTest::addColumn<QString>("error");
    QTest::newRow("unpacked") << QString();
    QTest::newRow("archive is broken") << QStringLiteral("CRC error in clock.exe");
  }

  void start_unpackRunsOnAWorkerAndReportsFailure() {
    QFETCH(QString, error);
    WriteFile(disc_ + QStringLiteral("/LHASA017/LHASA.EXE"), "MZ");
    WriteFile(disc_ + QStringLiteral("/FREE/NET/clock.lzh"), "lzh");
    // release holds the extraction back until Start() has returned; done tells that the values it
    // noted are complete. If it ran on the calling thread, Start() would never come back from
    // acquire().
    QSemaphore release, done;
    fs::path gotArchive, gotDestination;
    QThread* worker = nullptr;
    QtShell shell(*files_, [&](const fs::path& archive, const fs::path& destination, const ExtractOptions&) {
      release.acquire();
      gotArchive = archive;
      gotDestination = destination;
      worker = QThread::currentThread();
      done.release();
      // Stands for a real extraction's outcome: an empty error is success with one file written,
      // another text is a failure with that message.
      ExtractResult result;
      result.ok = error.isEmpty();
      result.filesWritten = result.ok ? 1 : 0;
      result.message = error;
      return result;
    });
    const QString target = QStringLiteral("Z:%1\\KORIMX\\200310\\FREE\\clock")
                               .arg(QString(desktopDir_).replace(QLatin1Char('/'), QLatin1Char('\\')));
    QVERIFY(shell.Start(
        QStringLiteral("Q:\\LHASA017\\LHASA.EXE -a- -s- -e- -d%1\\ Q:\\FREE\\NET\\clock.lzh").arg(target)));
    release.release();  // Start returned while the extraction still waited
    // Acquired before the noted values are read, which orders the worker's writes before the reads
    // here.
    QVERIFY(done.tryAcquire(1, 5000));
    QVERIFY(worker != QThread::currentThread());
    QCOMPARE(QFileInfo(QString::fromStdString(gotArchive.string())).canonicalFilePath(),
             QFileInfo(disc_ + QStringLiteral("/FREE/NET/clock.lzh")).canonicalFilePath());
    // Compared by its beginning, because the destination on the command line ends in a backslash
    // that may remain as a slash.
    QVERIFY2(QString::fromStdString(gotDestination.string())
                 .startsWith(desktopDir_ + QStringLiteral("/KORIMX/200310/FREE/clock")),
             gotDestination.c_str());
    QVERIFY(WineStarts().isEmpty());

    // The box runs its own loop: a timer reads and closes it from inside.
    QString boxText;
    int boxIcon = -1;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxText = box->text();
        boxIcon = box->icon();
        box->done(0);
      }
    });
    closer.start(20);
    // Success is silent: a box would have come up and been noted within this time.
    if (error.isEmpty()) {
      QTest::qWait(300);
      QCOMPARE(boxText, QString());
      return;
    }
    QTRY_VERIFY(!boxText.isEmpty());
    QVERIFY2(boxText.contains(error), qPrintable(boxText));
    QCOMPARE(boxIcon, int(QMessageBox::Critical));
  }

  // The unpacking program's stand-in writes only inside the desktop's
  // install tree, whatever its command line says; a refused line gets a box
  // and leaves the home folder as it was. The real extraction stands behind.
  void start_unpackNeverLeavesTheInstallTree_data() {
    QTest::addColumn<QString>("arguments");  // after LHASA.EXE; {T} install folder, {H} home
    QTest::addColumn<QString>("outcome");    // "unpacked", "box" or "not started"
    // The installer's own form has to go on working beside the refusals: its -d names the install
    // folder and the archive follows.
    QTest::newRow("the installer's form") << "-a- -s- -e- -d{T} Q:\\FREE\\NET\\y.zip"
                                          << "unpacked";
    // Five steps up from Desktop/KORIMX/200310/FREE/y pass FREE, 200310, KORIMX and Desktop and
    // end at the home folder.
    QTest::newRow("-d that climbs out of the install folder")
        << "-a- -s- -e- -d..\\..\\..\\..\\.. Q:\\FREE\\NET\\y.zip"
        << "box";
    QTest::newRow("-d naming the home folder") << "-a- -s- -e- -d\"{H}\\\" Q:\\FREE\\NET\\y.zip"
                                               << "box";
    // Spelled out, the path stays inside the tree (FREE/out), but out is a link to the home
    // folder; the check has to go by where the link leads.
    QTest::newRow("-d through a link inside the tree") << "-a- -s- -e- -d{T}\\..\\out Q:\\FREE\\NET\\y.zip"
                                                       << "box";
    // The quoted pieces split the archive's name and bring a second -d between them. Such a line
    // is not started at all, so no box text is expected.
    QTest::newRow("a file field's second -d")
        << "-a- -s- -e- -d{T} \"Q:\\FREE\\NET\\y.A\" \"-d..\\..\\..\\..\\..\" \".ZIP\""
        << "not started";
  }

  void start_unpackNeverLeavesTheInstallTree() {
    QFETCH(QString, arguments);
    QFETCH(QString, outcome);
    // Takes the path by value, because replace() changes the string it works on.
    auto windows = [](QString path) {
      return QStringLiteral("Z:") + path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    };
    const QString home = QFileInfo(scratch_.filePath(QStringLiteral("home"))).canonicalFilePath();
    const QString install = desktopDir_ + QStringLiteral("/KORIMX/200310/FREE/y");
    QDir().mkpath(install);
    QVERIFY(QFile::link(home, desktopDir_ + QStringLiteral("/KORIMX/200310/FREE/out")));
    // A file the user already has, to show that a refused line leaves its contents alone.
    WriteFile(home + QStringLiteral("/.bashrc"), "the user's own");
    QFile zip(test::TestDataDir() + QStringLiteral("/installer/dotfile.zip"));
    QVERIFY(zip.open(QIODevice::ReadOnly));
    const QByteArray archive = zip.readAll();
    WriteFile(disc_ + QStringLiteral("/FREE/NET/y.zip"), archive);
    // The same real archive under the name that the last row uses, so that row is not refused
    // merely because the file is missing.
    WriteFile(disc_ + QStringLiteral("/FREE/NET/y.A"), archive);
    QVERIFY(files_->ChangeDrive(QStringLiteral("Z")));
    // A relative -d starts from the drive's current folder, so the climbing row needs this to be
    // the install folder.
    QVERIFY(files_->ChangeFolder(windows(install)));
    // Lists the files below home, outside the install folder, as path=content, so that a changed
    // file shows as well as a new one. Hidden files are included; the iterator does not follow the
    // link back to home, which would lead it round in circles.
    auto listing = [&] {
      QStringList found;
      QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(install + QLatin1Char('/')))
          found << path + QLatin1Char('=') + QString::fromUtf8(ReadAll(path));
      }
      found.sort();
      return found;
    };
    const QStringList before = listing();

    QString boxText;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxText = box->text();
        box->done(0);
      }
    });
    closer.start(20);
    QtShell shell(*files_,
                  [](const fs::path& archive, const fs::path& destination, const ExtractOptions& options) {
                    return ExtractArchive(archive, destination, options);
                  });
    arguments.replace(QStringLiteral("{T}"), windows(install)).replace(QStringLiteral("{H}"), windows(home));
    // True in the installer's form alone; a line answered with a box counts as not started too.
    QCOMPARE(shell.Start(QStringLiteral("Q:\\LHASA017\\LHASA.EXE ") + arguments), outcome == "unpacked");
    if (outcome == "unpacked") {
      QTRY_COMPARE(ReadAll(install + QStringLiteral("/readme.txt")), QByteArray("readme\n"));
    } else if (outcome == "box") {
      QTRY_VERIFY(!boxText.isEmpty());
      QVERIFY2(boxText.contains(QStringLiteral("インストール用のフォルダの外")), qPrintable(boxText));
    }
    QTest::qWait(200);  // a stray extraction would have finished by now
    // Holds for the successful row too: its files go into the install folder, which the listing
    // leaves out.
    QCOMPARE(listing(), before);
    QCOMPARE(ReadAll(home + QStringLiteral("/.bashrc")), QByteArray("the user's own"));
    if (outcome != "unpacked") QVERIFY(QDir(install).isEmpty());
  }

  // Copies from a read-only disc get the user's own modes, so copying again
  // over them works and brings the new contents.
  void copy_givesTheUsersOwnModes() {
    const QString source = WriteFile(disc_ + QStringLiteral("/FREE/PACK/a.txt"), "first");
    const QString tool = WriteFile(disc_ + QStringLiteral("/FREE/PACK/tool.exe"), "MZ");
    QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // The folder itself is made read-only as well: a copy that took over its mode could not be
    // filled a second time.
    QFile::setPermissions(disc_ + QStringLiteral("/FREE/PACK"),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // The mask can be read only by setting it, so it is set to 0 for a moment and put back at
    // once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    auto mode = [](const QString& path) {
      return int(fs::status(QFile::encodeName(path).toStdString()).permissions());
    };
    const QString desk = files_->DesktopDirectory();
    // This folder exists while "one" does not, so the loop covers both a destination to be made
    // and one that is there.
    QDir().mkpath(desktopDir_ + QStringLiteral("/all"));
    QtShell shell(*files_, {});
    for (const QByteArray& content : {QByteArray("first"), QByteArray("second")}) {
      // Made writable to change its contents, then read-only again, so that the second round also
      // copies from a read-only file.
      QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
      WriteFile(source, content);
      QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
      QVERIFY(shell.Copy(QStringLiteral("Q:\\FREE\\PACK\\a.txt"), desk + QStringLiteral("\\one\\")));
      QVERIFY(shell.Copy(QStringLiteral("Q:\\FREE\\PACK"), desk + QStringLiteral("\\all\\")));
      QCOMPARE(ReadAll(desktopDir_ + QStringLiteral("/one/a.txt")), content);
      QCOMPARE(ReadAll(desktopDir_ + QStringLiteral("/all/PACK/a.txt")), content);
    }
    // Read and write for all, less the user's mask: with 022 that is 0666 & ~022 = 0644, although
    // the source is 0444.
    QCOMPARE(mode(desktopDir_ + QStringLiteral("/one/a.txt")), int(0666 & ~mask));
    QCOMPARE(mode(desktopDir_ + QStringLiteral("/all/PACK/a.txt")), int(0666 & ~mask));
    // The program keeps its execute bits: with a mask of 022 it gets 0755, as does the folder.
    QCOMPARE(mode(desktopDir_ + QStringLiteral("/all/PACK/tool.exe")), int(0777 & ~mask));
    QCOMPARE(mode(desktopDir_ + QStringLiteral("/all/PACK")), int(0777 & ~mask));
    // Writable again, since init() has to delete the files in it before the next case.
    QFile::setPermissions(disc_ + QStringLiteral("/FREE/PACK"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir dir(desktopDir_);
    // No partly written file under a hidden temporary name is left beside the copies.
    QVERIFY(dir.entryList({QStringLiteral(".*part*")}, QDir::Hidden | QDir::Files).isEmpty());
  }

  void open_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("opens");  // "url", "wine" or "nothing"
    QTest::newRow("a folder") << "Q:\\ICON"
                              << "url";
    // The file on disc is Readme.txt; the target differs from it in the case of its letters alone.
    QTest::newRow("a document, letter case ignored") << "Q:\\readme.TXT"
                                                     << "url";
    QTest::newRow("a Windows program") << "Q:\\SETUP\\setup.exe"
                                       << "wine";
    QTest::newRow("a missing target") << "Q:\\NOPE.txt"
                                      << "nothing";
  }

  void open() {
    QFETCH(QString, target);
    QFETCH(QString, opens);
    QDir().mkpath(disc_ + QStringLiteral("/ICON"));
    // お読みください, in Shift-JIS with CR LF, as the disc holds it.
    WriteFile(disc_ + QStringLiteral("/Readme.txt"),
              "\x82\xa8\x93\xc7\x82\xdd\x82\xad\x82\xbe\x82\xb3\x82\xa2\r\n");
    WriteFile(disc_ + QStringLiteral("/SETUP/SETUP.EXE"), WindowsProgram());
    const QString cache = scratch_.filePath(QStringLiteral("cache"));
    // The UTF-8 copy is expected below this folder, so the user's real cache is not written to.
    // The variable is taken away after the call.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    QtShell shell(*files_, {});
    // The second argument is the folder to work in: the wine row expects its program to be started
    // from there.
    QCOMPARE(shell.Open(target, QStringLiteral("Q:\\SETUP")), opens != QLatin1String("nothing"));
    qunsetenv("XDG_CACHE_HOME");
    if (opens == QLatin1String("url") && target.endsWith(QLatin1String("TXT"))) {
      // The editor gets a UTF-8 copy of the same name in the user's cache.
      QCOMPARE(opened_.urls.size(), 1);
      const QString copy = opened_.urls[0].toLocalFile();
      QVERIFY2(copy.startsWith(cache + QStringLiteral("/korimax-menu/")), qPrintable(copy));
      // The copy carries the name as the disc has it, Readme.txt, and not as it was asked for.
      QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("Readme.txt"));
      // Both conversions show here: the Shift-JIS bytes have become UTF-8, and CR LF has become a
      // single LF.
      QCOMPARE(QString::fromUtf8(ReadAll(copy)), QStringLiteral("お読みください\n"));
    } else if (opens == QLatin1String("url")) {
      QCOMPARE(opened_.urls.size(), 1);
      QCOMPARE(QFileInfo(opened_.urls[0].toLocalFile()).canonicalFilePath(),
               QFileInfo(QString::fromStdString(files_->HostPath(target).string())).canonicalFilePath());
    } else {
      QVERIFY(opened_.urls.isEmpty());
    }
    if (opens == QLatin1String("wine")) {
      QTRY_COMPARE(WineStarts().size(), 1);
      QCOMPARE(WineStarts()[0],
               (QStringList{QFileInfo(disc_ + QStringLiteral("/SETUP")).canonicalFilePath(),
                            QFileInfo(disc_ + QStringLiteral("/SETUP/SETUP.EXE")).absoluteFilePath()}));
    } else {
      // Waits for a start that should not happen before it is ruled out.
      QTest::qWait(100);
      QVERIFY(WineStarts().isEmpty());
    }
  }

  // A name that is not UTF-8 (Shift-JIS bytes, on a folder disc or in an
  // image's Rock Ridge names) reaches the opener and wine byte for byte.
  void open_namesThatAreNotUtf8_data() {
    QTest::addColumn<bool>("image");
    QTest::newRow("folder disc") << false;
    QTest::newRow("image") << true;
  }

  void open_namesThatAreNotUtf8() {
    QFETCH(bool, image);
    const std::string sjis = "\x83\x65\x83\x58\x83\x67";  // テスト in code page 932
    const fs::path disc = QFile::encodeName(disc_).toStdString();
    // Written through std::filesystem, whose names are plain bytes on Linux. A QString cannot
    // carry these bytes unchanged, as they are not valid UTF-8.
    fs::create_directories(disc / "SJIS");
    std::ofstream(disc / "SJIS" / (sjis + ".htm"), std::ios::binary) << "page";
    std::ofstream(disc / "SJIS" / (sjis + ".txt"), std::ios::binary) << "\x83\x65";
    const QByteArray windowsProgram = WindowsProgram();
    std::ofstream(disc / "SJIS" / (sjis + ".exe"), std::ios::binary)
        .write(windowsProgram.constData(), windowsProgram.size());
    std::shared_ptr<DiscImage> opened;
    if (image) {
      const QString iso = scratch_.filePath(QStringLiteral("sjis.iso"));
      // -r adds the Rock Ridge names, which carry the file names of the folder into the image byte
      // for byte.
      QCOMPARE(
          QProcess::execute(QStringLiteral("genisoimage"), {QStringLiteral("-quiet"), QStringLiteral("-r"),
                                                            QStringLiteral("-o"), iso, disc_}),
          0);
      opened =
          DiscImage::Open(QFile::encodeName(iso).toStdString(),
                          QFile::encodeName(scratch_.filePath(QStringLiteral("home/.cache"))).toStdString());
      QVERIFY(opened);
      // Replaces the folder disc from init() by the image, under the same drive letter, so the
      // rest of the case is the same for both rows.
      files_ = std::make_unique<DiscFileSystem>(
          DriveLayout{QFile::encodeName(iso).toStdString(), QLatin1Char('Q'),
                      fs::path(QFile::encodeName(desktopDir_).toStdString())},
          opened);
    }
    // The name is asked for in Unicode and in other letter case, sjis and .HTM; the path that
    // comes back has to hold the disc's own bytes.
    const fs::path document = files_->HostPath(QStringLiteral("Q:\\sjis\\テスト.HTM"));
    QCOMPARE(document.filename().string(), sjis + ".htm");

    QtShell shell(*files_, {});
    QVERIFY(shell.Open(QStringLiteral("Q:\\SJIS\\テスト.htm"), QStringLiteral("Q:\\")));
    QCOMPARE(opened_.urls.size(), 1);
    // Taken in its encoded form, which is ASCII, and then decoded to bytes. Reading the path as a
    // QString would replace the bytes that are not UTF-8.
    const QByteArray urlPath =
        QByteArray::fromPercentEncoding(opened_.urls[0].path(QUrl::FullyEncoded).toLatin1());
    QCOMPARE(urlPath, QByteArray::fromStdString(fs::absolute(document).native()));
    // Asks the kernel with the raw bytes, to show that the name in the URL leads to a real file.
    QVERIFY2(::access(urlPath.constData(), R_OK) == 0, urlPath.constData());
    // A text document goes as its UTF-8 copy, named in UTF-8 too.
    QVERIFY(shell.Open(QStringLiteral("Q:\\SJIS\\テスト.txt"), QStringLiteral("Q:\\")));
    QCOMPARE(opened_.urls.size(), 2);
    QVERIFY2(opened_.urls[1].toLocalFile().endsWith(QStringLiteral("/テスト.txt")),
             qPrintable(opened_.urls[1].toString()));
    // The two bytes 83 65 are テ in Shift-JIS; the copy holds the same letter in UTF-8.
    QCOMPARE(ReadAll(opened_.urls[1].toLocalFile()), QByteArray("テ"));

    QVERIFY(shell.Open(QStringLiteral("Q:\\SJIS\\テスト.EXE"), QStringLiteral("Q:\\SJIS")));
    // The mark stands at the end of a record, so once it is there all the arguments have been
    // written.
    QTRY_VERIFY(ReadAll(wineLog_).contains('\x1e'));
    const QByteArray program =
        QByteArray::fromStdString(files_->HostPath(QStringLiteral("Q:\\SJIS\\テスト.exe")).native());
    QVERIFY(program.endsWith(QByteArray::fromStdString(sjis + ".exe")));
    // Split as bytes and not through WineStarts(), whose conversion to QString would lose the
    // name. Field 0 is the folder, field 1 the program.
    const QList<QByteArray> fields = ReadAll(wineLog_).split('\0');
    QVERIFY2(fields.size() >= 2 && fields[1] == program, ReadAll(wineLog_).constData());
    std::error_code error;  // Qt cannot remove these names
    fs::remove_all(disc / "SJIS", error);
    fs::remove_all(QFile::encodeName(scratch_.filePath(QStringLiteral("home"))).toStdString(), error);
  }

  void copy_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");   // below the desktop
    QTest::addColumn<QStringList>("expected");  // files below the desktop: path=content
    // The closing backslash marks the destination as a folder; the folders on the way do not exist
    // and have to be made.
    QTest::newRow("a file into a new folder")
        << "Q:\\FREE\\tool.exe"
        << "KORIMX\\200310\\FREE\\tool\\" << QStringList{"KORIMX/200310/FREE/tool/tool.exe=tool"};
    QTest::newRow("a file over an older copy")
        << "Q:\\FREE\\tool.exe"
        << "old\\" << QStringList{"old/tool.exe=tool", "old/keep.txt=keep"};
    // Without the closing backslash, and with no folder of that name, the last part is the new
    // file's name.
    QTest::newRow("a file to a new name") << "Q:\\FREE\\tool.exe"
                                          << "renamed.exe" << QStringList{"renamed.exe=tool"};
    // Into a folder that exists the copy goes as old/PACK and leaves the files beside it alone. To
    // a name that does not exist, as in the next row, the contents go directly below new, without
    // a PACK.
    QTest::newRow("a folder into an existing folder")
        << "Q:\\FREE\\PACK"
        << "old\\"
        << QStringList{"old/PACK/a.txt=a", "old/PACK/sub/b.txt=b", "old/tool.exe=older", "old/keep.txt=keep"};
    QTest::newRow("a folder to a new folder") << "Q:\\FREE\\PACK"
                                              << "new" << QStringList{"new/a.txt=a", "new/sub/b.txt=b"};
    // Nothing is copied and the older files stay as they were.
    QTest::newRow("a missing source") << "Q:\\FREE\\none.exe"
                                      << "old\\" << QStringList{"old/tool.exe=older", "old/keep.txt=keep"};
  }

  void copy() {
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QStringList, expected);
    WriteFile(disc_ + QStringLiteral("/FREE/tool.exe"), "tool");
    WriteFile(disc_ + QStringLiteral("/FREE/PACK/a.txt"), "a");
    WriteFile(disc_ + QStringLiteral("/FREE/PACK/sub/b.txt"), "b");
    WriteFile(desktopDir_ + QStringLiteral("/old/tool.exe"), "older");
    WriteFile(desktopDir_ + QStringLiteral("/old/keep.txt"), "keep");
    const QString desktop = files_->DesktopDirectory();
    QtShell shell(*files_, {});
    // The row with the missing source is known by "none" in its name and is the one that has to
    // return false.
    QCOMPARE(shell.Copy(source, desktop + QLatin1Char('\\') + destination),
             !source.contains(QLatin1String("none")));
    QStringList found;
    QDirIterator it(desktopDir_, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      found << QDir(desktopDir_).relativeFilePath(path) + QLatin1Char('=') + QString::fromUtf8(ReadAll(path));
    }
    found.sort();
    expected.sort();
    // The older files are there in each row, but rows that aim elsewhere do not list them. They
    // are added here, so that the comparison also shows them untouched.
    if (!destination.startsWith(QLatin1String("old"))) {
      expected << QStringLiteral("old/keep.txt=keep") << QStringLiteral("old/tool.exe=older");
      expected.sort();
    }
    QCOMPARE(found, expected);
  }
};

// The cases start this same binary as their second program. The child modes are chosen before the
// QApplication is made, since two of them make their own and the lock's child does without.
int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--hold-lock") == 0) return HoldLockChild();
  if (argc >= 2 && std::strcmp(argv[1], "--raise-target") == 0) return RaiseTargetChild(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--end-with-picture") == 0) return EndWithPictureChild(argc, argv);
  QApplication app(argc, argv);
  tst_QtHost test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_QtHost.moc"
