#include "app/Application.h"

#include "platform/qt/QtDesktop.h"

#include <langinfo.h>
#include <unistd.h>
#include <clocale>
#include <cstdio>
#include <cstring>

namespace korimax {

bool Application::notify(QObject* receiver, QEvent* event) {
  return RunReportingErrors([&] { return QApplication::notify(receiver, event); });
}

void FailWith(const QString& message) {
  static bool failing = false;
  std::fprintf(stderr, "korimax-menu: %s\n", message.toLocal8Bit().constData());
  std::fflush(stderr);
  if (!failing) {
    failing = true;
    ShowMessageBox(nullptr, message, MessageButtons::Ok, MessageIcon::Critical, QString());
  }
  std::fflush(stdout);
  _exit(1);
}

void EnsureUtf8CharacterType() {
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

QByteArray PlatformToAsk(int argc, const char* const* argv, const QByteArray& qpaPlatform,
                         const QByteArray& display) {
  if (!qpaPlatform.isEmpty() || display.isEmpty()) return {};
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "-platform") == 0 || std::strcmp(argument, "--platform") == 0 ||
        std::strncmp(argument, "-platform=", 10) == 0 || std::strncmp(argument, "--platform=", 11) == 0)
      return {};
  }
  return QByteArrayLiteral("xcb;wayland");
}

}  // namespace korimax
