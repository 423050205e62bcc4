// The desktop session on Qt: message boxes with the Japanese button texts,
// the title of the window in front (X11 or the application's own), the
// single-instance lock, the clipboard and the screen.
#pragma once

#include "platform/Host.h"

class QWidget;

namespace korimax {

// The title of a message box whose caller gives none.
inline const QString kDefaultMessageTitle = QStringLiteral("Korimx200310");

// A modal QMessageBox with はい / いいえ or OK; an empty title gives the
// default title. Closing a Yes/No box without a button answers No.
MessageAnswer ShowMessageBox(QWidget* parent, const QString& text, MessageButtons buttons,
                             MessageIcon icon, const QString& title);

// The title of the X11 window in front, of any program; nullopt when the
// application does not run on X11.
std::optional<QString> X11ForegroundTitle();

class QtDesktop : public Desktop {
 public:
  QtDesktop() = default;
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
  QSize ScreenSize() const override;

  // The lock file of the single-instance guard: korimax-menu.lock in the
  // user's runtime folder, or in /tmp/korimax-menu-<uid> without one.
  static QString LockFilePath();

 private:
  int lockFd_ = -1;  // held for the life of the process once taken
};

}  // namespace korimax
