// Errors that no handler of the system catches, as the old run-time raised them.
#pragma once

#include <QString>

#include <stdexcept>

namespace korimax {

// A run-time error: the program shows it in a message box and ends with a
// non-zero exit status (a background picture that cannot be loaded, say).
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// Thrown by test doubles of Desktop::EndProgram so that a test can see the
// program end and the handler stop there.
struct ProgramEnded {
  int exitCode = 0;
};

}  // namespace korimax
