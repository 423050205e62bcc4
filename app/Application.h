// The program's QApplication: an error that no handler of the system caught
// is shown in a message box and on one line of stderr, and the program ends
// with a non-zero status, as the old run-time did.
#pragma once

#include <QApplication>

namespace korimax {

class Application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};

// Reports the error and ends the program with status 1. A second error while
// the first one's box is up ends the program at once.
[[noreturn]] void FailWith(const QString& message);

// Runs the function, reporting a RuntimeError or any std::exception it
// throws through FailWith.
template <typename Function>
auto RunReportingErrors(Function&& function) -> decltype(function());

// libarchive decodes Shift-JIS names only under a UTF-8 character type; when
// the environment's locale is not UTF-8 the character type becomes C.UTF-8.
// Call after the QApplication exists (it sets the environment's locale).
void EnsureUtf8CharacterType();

// The platform to ask Qt for when the user chose none (QT_QPA_PLATFORM
// empty, no -platform argument): "xcb;wayland" when an X server is named
// (DISPLAY), since Wayland lets no client place its windows and the windows
// must take each other's place; Wayland stays the fall-back. Empty: leave
// the choice to Qt. Call before the QApplication exists.
QByteArray PlatformToAsk(int argc, const char* const* argv, const QByteArray& qpaPlatform,
                         const QByteArray& display);

}  // namespace korimax

#include "platform/Errors.h"

#include <exception>

template <typename Function>
auto korimax::RunReportingErrors(Function&& function) -> decltype(function()) {
  try {
    return function();
  } catch (const RuntimeError& error) {
    FailWith(error.message());
  } catch (const std::exception& error) {
    FailWith(QString::fromLocal8Bit(error.what()));
  }
}
