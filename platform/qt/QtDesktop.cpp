#include "platform/qt/QtDesktop.h"

#include "platform/qt/LineSocket.h"

#include "platform/qt/UnpackProgress.h"
#include "platform/text/English.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImageWriter>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

namespace korimax {

namespace {

// A button of a box: the Japanese with its English beside it; for a reader of
// the screen the Japanese is its name and the English its description.
QPushButton* AddButton(QMessageBox& box, const QString& japanese, QMessageBox::ButtonRole role) {
  QPushButton* button = box.addButton(WithEnglishBeside(japanese), role);
  button->setAccessibleName(japanese);
  button->setAccessibleDescription(EnglishFor(japanese));
  return button;
}

}  // namespace

// The window a box without an owner belongs to: the active one, else the
// program's window on the screen (a box from a worker's end, or from Wine's,
// sits over the menu rather than in the middle of the screen).
QWidget* BoxOwner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && !window->isMinimized() &&
        (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog) &&
        !qobject_cast<QMessageBox*>(window))
      return window;
  return nullptr;
}

MessageAnswer ShowMessageBox(QWidget* parent, const QString& text, MessageButtons buttons, MessageIcon icon,
                             const QString& title) {
  QMessageBox box(parent != nullptr ? parent : BoxOwner());
  // Japanese Windows drew its boxes in the proportional UI Gothic; the default
  // face under a Japanese locale here is a fixed-pitch one.
  QFont font = box.font();
  font.setFamily(QStringLiteral("MS UI Gothic"));
  box.setFont(font);
  box.setWindowTitle(title.isEmpty() ? kDefaultMessageTitle : title);
  box.setText(WithEnglish(text));
  // A reader of the screen hears the English once: the label shows both
  // languages, its description is the English alone.
  if (const QString english = EnglishFor(text); !english.isEmpty()) {
    box.setAccessibleDescription(english);
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
      label->setAccessibleDescription(english);
  }
  switch (icon) {
    case MessageIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MessageIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case MessageIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  if (buttons == MessageButtons::YesNo) {
    QPushButton* yes =
        AddButton(box, QStringLiteral(QT_TRANSLATE_NOOP("korimax", "はい")), QMessageBox::YesRole);
    QPushButton* no =
        AddButton(box, QStringLiteral(QT_TRANSLATE_NOOP("korimax", "いいえ")), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
  }
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  return MessageAnswer::Ok;
}

bool RaiseProgramWindow() {
  QWidget* target = QApplication::activeModalWidget();
  if (!target) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible() && window->isWindow() && window->windowType() != Qt::ToolTip &&
          window->windowType() != Qt::Popup) {
        target = window;
        break;
      }
    }
  }
  if (!target) return false;
  if (target->isMinimized()) target->showNormal();
  target->raise();
  // On X11 a _NET_ACTIVE_WINDOW request to the window manager, which also
  // maps a window minimized behind the toolkit's back.
  target->activateWindow();
  return true;
}

// Runs its call once the events posted before it, the windows' repaints
// among them, have been handled: it is posted below the repaints' priority.
// Measured by bench_GalleryViewers on xcb (docs/PERFORMANCE.md).
class AfterRepaint : public QObject {
 public:
  void Post(std::function<void()> call) {
    call_ = std::move(call);
    if (posted_) return;
    posted_ = true;
    QCoreApplication::postEvent(this, new QEvent(Type()), Qt::LowEventPriority - 1);
  }
  void Cancel() { call_ = nullptr; }
  // Runs a waiting call at once.
  void Run() {
    if (auto call = std::exchange(call_, nullptr)) call();
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != Type()) return QObject::event(event);
    posted_ = false;
    Run();
    return true;
  }

 private:
  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  std::function<void()> call_;
  bool posted_ = false;
};

QtDesktop::QtDesktop() = default;

QtDesktop::~QtDesktop() {
  if (reofferConnection_) QObject::disconnect(reofferConnection_);
  server_.reset();
}

MessageAnswer QtDesktop::MessageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                                    const QString& title) {
  return ShowMessageBox(QApplication::activeWindow(), text, buttons, icon, title);
}

QString QtDesktop::ForegroundTitle() const {
  if (auto title = X11ForegroundTitle()) return *title;
  QWidget* active = QApplication::activeWindow();
  return active ? active->windowTitle() : QString();
}

QString QtDesktop::RuntimeFolder() {
  const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!given.isEmpty()) return given;
  return QDir::tempPath() + QStringLiteral("/korimax-menu-%1").arg(geteuid());
}

QString QtDesktop::LockFilePath() { return RuntimeFolder() + QStringLiteral("/korimax-menu.lock"); }

QString QtDesktop::SocketPath() { return RuntimeFolder() + QStringLiteral("/korimax-menu.socket"); }

Descriptor OpenPrivateFolder(const QByteArray& path, bool create, QString* reason) {
  // Made closed to everyone else; a folder already there (another user's,
  // planted before this user's first start) is checked, never trusted.
  if (create && mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return {};
  }
  Descriptor fd(open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!fd.valid()) {
    *reason = errno == ENOTDIR || errno == ELOOP ? QStringLiteral("it is not a folder (a link or a file)")
                                                 : QString::fromLocal8Bit(std::strerror(errno));
    return {};
  }
  if (fstat(fd.get(), &status) != 0) {
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return {};
  }
  if (status.st_uid != geteuid()) {
    *reason = QStringLiteral("it belongs to another user (uid %1)").arg(status.st_uid);
    return {};
  }
  if ((status.st_mode & 077) != 0) {
    *reason = QStringLiteral("it is open to other users (mode %1)")
                  .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
  }
  return fd;
}

void QtDesktop::ListenForLaterCopies() {
  // Listening needs the event loop; a process without an application only
  // holds the lock.
  if (!QCoreApplication::instance()) return;
  QString error;
  // The lock is ours, so a socket file there is a dead copy's.
  server_ = LineServer::Listen(
      SocketPath(),
      [](const QByteArray& line) -> QByteArray {
        if (line != "raise") return "unknown";
        return RaiseProgramWindow() ? "raised" : "no window";
      },
      &error);
  if (!server_) {
    std::fprintf(stderr, "korimax-menu: cannot listen on %s: %s\n",
                 QFile::encodeName(SocketPath()).constData(), error.toLocal8Bit().constData());
  }
}

bool AskFirstCopyToRaise(const QString& socketPath) {
  const std::optional<QByteArray> answer = AskLine(socketPath, "raise", 2000, 3000);
  if (answer == QByteArray("raised")) {
    std::fprintf(stderr, "korimax-menu: already running; its window was brought to the front\n");
  } else if (answer) {
    std::fprintf(stderr, "korimax-menu: already running (it has no window to bring to the front)\n");
  } else {
    // The lock is held, but nothing answers where the holder listens: a
    // copy that could not listen, or one that hangs.
    std::fprintf(stderr,
                 "korimax-menu: another copy holds the lock but does not answer on %s; "
                 "its window was not brought to the front\n",
                 QFile::encodeName(socketPath).constData());
  }
  std::fflush(stderr);
  return answer == QByteArray("raised");
}

void QtDesktop::RefuseToStart(const QString& reason) {
  std::fprintf(stderr, "korimax-menu: %s\n", reason.toLocal8Bit().constData());
  std::fflush(stderr);
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    ShowMessageBox(nullptr,
                   QStringLiteral(QT_TRANSLATE_NOOP(
                       "korimax", "二重起動を防ぐためのロックが取れないため、起動できません。")) +
                       QStringLiteral("\n\n") + reason,
                   MessageButtons::Ok, MessageIcon::Critical, QString());
  }
  QtDesktop::EndProgram(kGuardFailedStatus);
}

bool QtDesktop::AnotherCopyRunning() {
  if (lock_.valid()) return false;  // this process holds the lock already
  const QString folder = RuntimeFolder();
  const bool own = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
  QString reason;
  const Descriptor dir = OpenPrivateFolder(QFile::encodeName(folder), own, &reason);
  if (!dir.valid()) {
    RefuseToStart(QStringLiteral("cannot use the runtime folder %1: %2").arg(folder, reason));
  }
  // The lock dies with its holder, so a copy killed with -9 leaves nothing
  // stale behind; close-on-exec keeps started programs from inheriting it.
  // Opened inside the folder just checked, so that folder cannot be swapped.
  Descriptor fd(
      openat(dir.get(), "korimax-menu.lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  struct stat status {};
  if (fd.valid() && (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))) {
    fd.Reset();
    errno = EINVAL;
  }
  if (!fd.valid()) {
    // Without the lock the guard cannot work: two copies would run.
    RefuseToStart(QStringLiteral("cannot open the lock file %1: %2")
                      .arg(LockFilePath(), errno == EINVAL ? QStringLiteral("it is not a plain file")
                                                           : QString::fromLocal8Bit(std::strerror(errno))));
  }
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      RefuseToStart(QStringLiteral("cannot lock %1: %2")
                        .arg(LockFilePath(), QString::fromLocal8Bit(std::strerror(errno))));
    }
    fd.Reset();
    AskFirstCopyToRaise(SocketPath());
    return true;
  }
  lock_ = std::move(fd);
  ListenForLaterCopies();
  return false;
}

namespace {

int signalPipe[2] = {-1, -1};

void WriteSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  (void)!::write(signalPipe[1], &byte, 1);  // a full pipe has one pending already
  errno = saved;
}

}  // namespace

void QtDesktop::EndOnSignals() {
  ::signal(SIGXFSZ, SIG_IGN);
  if (signalPipe[0] >= 0 || !QCoreApplication::instance()) return;
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [this] {
    unsigned char byte = 0;
    if (::read(signalPipe[0], &byte, 1) == 1) EndProgram(128 + byte);
  });
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
}

void QtDesktop::ProcessEvents() { QCoreApplication::processEvents(); }

void RunEventsOrWait() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

namespace {

// Installed on the application when the program ends: while the toolkit
// shuts down no handler of the windows, their timers or queued calls runs;
// only the windows of unpacks still under way go on.
class EventSink : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (InUnpackWindow(receiver)) return false;
    return receiver->isWidgetType() || event->type() == QEvent::Timer || event->type() == QEvent::MetaCall;
  }
};

[[noreturn]] void ExitNow(int exitCode) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(exitCode);
}

}  // namespace

void QtDesktop::EndProgram(int exitCode) {
  // A second end (the hand-over's event loop delivers nothing to the
  // windows, but a failure might) ends at once.
  static bool ending = false;
  if (ending || !qApp) ExitNow(exitCode);
  ending = true;
  qApp->installEventFilter(new EventSink(qApp));
  // Every window goes at once: for the user the program has ended. An
  // unpack under way is finished (the unpacking program ran on alone) with
  // its window, where it can still be cancelled.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (!InUnpackWindow(window)) window->hide();
  FinishRunningUnpacks();
  // A picture still waiting for a repaint goes to the clipboard now, for the
  // clipboard manager to take over.
  if (offerAfterRepaint_) offerAfterRepaint_->Run();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection()) xcb_flush(x11->connection());  // offscreen has the interface, no connection
  // A copy started now is a new program, not a second one.
  server_.reset();
  lock_.Reset();
  HandClipboardToManager(kHandOverBoundMs);
  ExitNow(exitCode);
}

namespace {

QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  return writer.write(image) ? bytes : QByteArray();
}

// A picture on the clipboard, offered as image/png and image/bmp and nothing
// else: Qt's own image type would offer every format its writers know, and a
// clipboard manager taking the picture over at the end asks for each of them.
// On Wayland image/png comes first: an offer cut short while windows change
// keeps one type, and this is the one every program reads. On X11 image/bmp
// comes first: xfce4-clipman's manager saves every type but the first one
// offered. Each is encoded when a program first asks for it: a viewer puts
// every picture it shows there, and encoding a wallpaper costs far more than
// showing it.
//
// Withdrawn, it offers nothing, to this program and to any other that asks.
class ClipboardPicture : public QMimeData {
 public:
  explicit ClipboardPicture(const QImage& image) : image_(image) {}

  void Withdraw() {
    withdrawn_ = true;
    image_ = QImage();
    png_.clear();
    bmp_.clear();
  }

  QStringList formats() const override {
    if (withdrawn_) return {};
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
      return {QStringLiteral("image/bmp"), QStringLiteral("image/png")};
    return {QStringLiteral("image/png"), QStringLiteral("image/bmp")};
  }
  bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    if (withdrawn_) return QVariant();
    if (mimeType == QLatin1String("image/png")) return Encoded(png_, "PNG");
    if (mimeType == QLatin1String("image/bmp")) return Encoded(bmp_, "BMP");
    return QVariant();
  }

 private:
  QByteArray Encoded(QByteArray& cache, const char* format) const {
    if (cache.isEmpty()) cache = Encode(image_, format);
    return cache;
  }

  QImage image_;
  mutable QByteArray png_;
  mutable QByteArray bmp_;
  bool withdrawn_ = false;
};

}  // namespace

// A viewer clears the clipboard and puts the next picture there in one
// step. Each of the two is a change of the selection's owner on X11 (and a
// round trip), and a clipboard manager seeing the clipboard without an owner
// puts its saved copy (the picture before) back in between. So a clear of
// this program's own picture withdraws it at once (nothing is offered any
// more, here or to other programs) and gives up the selection when the
// event loop next runs, unless a picture was put there meanwhile.
void QtDesktop::ClearClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  if (offerAfterRepaint_) offerAfterRepaint_->Cancel();
  reoffer_ = QImage();  // a picture cleared is not offered again on the next focus change
  // Both asked without a round trip to the X server: Qt drops the picture
  // when another program takes the clipboard.
  if (!offered_ || !clipboard->ownsClipboard()) {
    clipboard->clear();
    return;
  }
  static_cast<ClipboardPicture*>(offered_.data())->Withdraw();
  if (*clearPending_) return;
  *clearPending_ = true;
  QMetaObject::invokeMethod(
      qApp,
      [pending = clearPending_] {
        if (!*pending) return;
        *pending = false;
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
      },
      Qt::QueuedConnection);
}

// A viewer's step on X11 (its own picture withdrawn just before): the next
// picture is offered once the window has repainted, so that the change of
// the selection's owner, a round trip to the X server, is not part of what
// the step waits for. Until then the withdrawn picture offers nothing.
bool QtDesktop::SetClipboardImage(const QImage& image) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || image.isNull()) return false;
  const bool afterOwnClear = *clearPending_;
  *clearPending_ = false;
  if (afterOwnClear && QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (!offerAfterRepaint_) offerAfterRepaint_ = std::make_unique<AfterRepaint>();
    offerAfterRepaint_->Post([this, image] { Offer(image); });
    return true;
  }
  if (offerAfterRepaint_) offerAfterRepaint_->Cancel();
  Offer(image);
  return true;
}

void QtDesktop::Offer(const QImage& image) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  auto* picture = new ClipboardPicture(image);
  offered_ = picture;
  clipboard->setMimeData(picture);
  // On Wayland a selection set while the windows change (a viewer puts its
  // first picture there before it is shown) may reach other programs cut
  // short: offer the same picture again once the new window has the focus.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  reoffer_ = image;
  reofferClock_.start();
  if (!reofferConnection_) {
    reofferConnection_ =
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [this](QWindow* window) {
          if (!window || reoffer_.isNull()) return;
          // Only the change that follows the picture at once: later, the
          // user may have copied something else meanwhile.
          if (reofferClock_.elapsed() <= kReofferWithinMs && QGuiApplication::clipboard()) {
            auto* picture = new ClipboardPicture(reoffer_);
            offered_ = picture;
            QGuiApplication::clipboard()->setMimeData(picture);
          }
          reoffer_ = QImage();
        });
  }
}

std::optional<QPoint> QtDesktop::FramedClientOrigin(const QWidget& window) const {
  return X11FramedClientOrigin(window);
}

QSize QtDesktop::ScreenSize() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

}  // namespace korimax
