// The desktop session on Qt: message boxes with the Japanese button texts,
// the title of the window in front (X11 or the application's own), the
// single-instance lock with its call to the first copy, the clipboard and
// the screen.
#pragma once

#include "platform/Descriptor.h"
#include "platform/Host.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QRect>

#include <memory>

class QWidget;

namespace korimax {

class LineServer;

// The title of a message box whose caller gives none.
inline const QString kDefaultMessageTitle = QStringLiteral("Korimx200310");

// A modal QMessageBox with はい / いいえ or OK; an empty title gives the
// default title. Closing a Yes/No box without a button answers No.
MessageAnswer ShowMessageBox(QWidget* parent, const QString& text, MessageButtons buttons, MessageIcon icon,
                             const QString& title);

// The title of the X11 window in front, of any program; nullopt when the
// application does not run on X11.
std::optional<QString> X11ForegroundTitle();

// Brings the program's visible window (a modal box before the others) to
// the front: out of the minimized state, raised and activated through the
// window manager. False when no window is shown.
bool RaiseProgramWindow();

// On X11: the client area's top-left corner on the root window, asked of the
// server, once the window is viewable and reparented into a frame, in the
// toolkit's logical coordinates; nullopt otherwise or off X11.
std::optional<QPoint> X11FramedClientOrigin(const QWidget& window);

// A screen as the toolkit scales it: its geometry in logical coordinates
// (whose top-left corner is also its corner in device pixels) and its device
// pixel ratio.
struct ScaledScreen {
  QRect geometry;
  qreal ratio = 1;
};
// A point in the display server's device pixels in the toolkit's logical
// coordinates, mapped as the toolkit maps its own windows: scaled about the
// top-left corner of the screen it lies on, or of screens[fallback] when it
// lies on none, and rounded to the nearest pixel.
QPoint LogicalFromNative(QPoint native, const QList<ScaledScreen>& screens, qsizetype fallback);
// The same over the screens of the window's desktop (its own screen the
// fallback).
QPoint LogicalFromNative(QPoint native, const QWidget& window);

class AfterRepaint;

class QtDesktop : public Desktop {
 public:
  QtDesktop();
  ~QtDesktop() override;
  QtDesktop(const QtDesktop&) = delete;
  QtDesktop& operator=(const QtDesktop&) = delete;

  MessageAnswer MessageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                           const QString& title) override;
  QString ForegroundTitle() const override;
  bool AnotherCopyRunning() override;
  void ProcessEvents() override;
  [[noreturn]] void EndProgram(int exitCode) override;
  void ClearClipboard() override;
  bool SetClipboardImage(const QImage& image) override;
  QString SetDesktopBackground(const QByteArray& picture, const QString& fileName) override;
  bool SavePicture(const QImage& shown, const QByteArray& original, const QString& fileName) override;
  QSize ScreenSize() const override;
  std::optional<QPoint> FramedClientOrigin(const QWidget& window) const override;

  // The folder of the single-instance guard: $XDG_RUNTIME_DIR, else
  // korimax-menu-<uid> in the temporary folder (made 0700 when missing).
  // Either must be a folder, not a link, of this user's and closed to
  // everyone else; otherwise the program refuses to start and says why.
  // AnotherCopyRunning takes the lock korimax-menu.lock there; the copy that
  // holds it listens on the socket korimax-menu.socket beside it, where a
  // later copy asks it to bring its window to the front ("raise") before
  // that later copy ends. A guard that cannot be taken (a folder refused, a
  // lock file that cannot be opened or locked) ends the program with
  // kGuardFailedStatus after saying why (stderr, and a box under a
  // QApplication): it never lets a second copy run.
  static QString RuntimeFolder();
  static QString LockFilePath();
  static QString SocketPath();
  static constexpr int kGuardFailedStatus = 2;

  // SIGTERM, SIGINT and SIGHUP end the program the normal way (EndProgram,
  // with status 128 + the signal's number: unpacks cancelled and their
  // partial files removed, the clipboard handed over) through a pipe the
  // event loop watches; a second one while ending ends at once. SIGXFSZ is
  // ignored, so that a write past the file-size limit fails with EFBIG and
  // is reported like a full disk. Call once, with the application made.
  void EndOnSignals();
  // How long EndProgram waits, with every window gone, for the clipboard
  // manager to take the picture over.
  static constexpr int kHandOverBoundMs = 3000;

 private:
  void ListenForLaterCopies();
  [[noreturn]] void RefuseToStart(const QString& reason);

  Descriptor lock_;  // held for the life of the process once taken
  std::unique_ptr<LineServer> server_;
  // The picture to offer again on Wayland once the focus has moved.
  static constexpr int kReofferWithinMs = 2000;
  QImage reoffer_;
  QElapsedTimer reofferClock_;
  QMetaObject::Connection reofferConnection_;
  // The picture this program put on the clipboard last (Qt owns it), and
  // whether a clear of it waits for the event loop.
  QPointer<QMimeData> offered_;
  std::shared_ptr<bool> clearPending_ = std::make_shared<bool>(false);
  // On X11, a viewer's next picture (after it cleared its own) waits here
  // until the window has repainted; see SetClipboardImage.
  void Offer(const QImage& image);
  std::unique_ptr<AfterRepaint> offerAfterRepaint_;
};

// On X11, when this program owns the clipboard and a clipboard manager runs
// (an owner of CLIPBOARD_MANAGER): asks the manager to take the clipboard's
// contents over (SAVE_TARGETS) and lets the toolkit serve its requests until
// the manager says it is done or the time is up.
// Runs the event loop: call it with the program's own handlers kept out.
// True when the manager confirmed.
bool HandClipboardToManager(int boundMs);

// Lets the window events run, waiting for the next one when none is
// pending: the calling thread's part while the archive library works.
// Measured by bench_unpack_hover and e2e_unpack_hover (docs/PERFORMANCE.md).
void RunEventsOrWait();

// Asks the copy that holds the lock to bring its window to the front and
// says on stderr what came of it (no answer is not "already running").
// True when that copy raised its window.
bool AskFirstCopyToRaise(const QString& socketPath);

// Opens path as a folder without following a link, made 0700 first when
// create is set and it is missing; refused (reason says why) unless it is
// this user's and closed to group and others.
Descriptor OpenPrivateFolder(const QByteArray& path, bool create, QString* reason);

}  // namespace korimax
