// The one table of the old run-time's errors, what a failure with a reason
// reports, and the error that no handler catches.
#pragma once

#include <QString>

#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace korimax {

// The old run-time's errors that the program reports.
enum class RunError {
  Overflow,
  SubscriptOutOfRange,
  TypeMismatch,
  FileNotFound,
  InputPastEnd,
  PathFileAccess,   // an index of the gallery that cannot be read
  InvalidPathName,  // a text of the reading room that cannot be read
  InvalidPicture,   // the last
};

// Each error's number and the text a Japanese Windows showed for it. Number 0:
// the text is the run-time's, its number is not known.
struct RunErrorRow {
  RunError error;
  int number;
  const char* text;  // UTF-8
};
inline constexpr RunErrorRow kRunErrors[] = {
    {RunError::Overflow, 6, QT_TRANSLATE_NOOP("korimax", "オーバーフローしました。")},
    {RunError::SubscriptOutOfRange, 9, QT_TRANSLATE_NOOP("korimax", "インデックスが有効範囲にありません。")},
    {RunError::TypeMismatch, 13, QT_TRANSLATE_NOOP("korimax", "型が一致しません。")},
    {RunError::FileNotFound, 53, QT_TRANSLATE_NOOP("korimax", "ファイルが見つかりません。")},
    {RunError::InputPastEnd, 62, QT_TRANSLATE_NOOP("korimax", "ファイルにこれ以上データがありません。")},
    {RunError::PathFileAccess, 75, QT_TRANSLATE_NOOP("korimax", "パス/ファイル アクセス エラーです。")},
    {RunError::InvalidPathName, 0, QT_TRANSLATE_NOOP("korimax", "パス名が無効です。")},
    {RunError::InvalidPicture, 481, QT_TRANSLATE_NOOP("korimax", "ピクチャが不正です。")},
};

constexpr bool RunErrorRowsInOrder() {
  for (std::size_t i = 0; i < std::size(kRunErrors); ++i)
    if (static_cast<std::size_t>(kRunErrors[i].error) != i) return false;
  return std::size(kRunErrors) == static_cast<std::size_t>(RunError::InvalidPicture) + 1;
}
static_assert(RunErrorRowsInOrder(), "one row per RunError, in the enumeration's order");

constexpr const RunErrorRow& RunErrorOf(RunError error) {
  return kRunErrors[static_cast<std::size_t>(error)];
}
inline QString RunErrorText(RunError error) { return QString::fromUtf8(RunErrorOf(error).text); }
constexpr int RunErrorNumber(RunError error) { return RunErrorOf(error).number; }

// Why something failed, as the caller shows or reports it.
struct Error {
  QString text;    // the message as it stands; empty for a failure that shows none
  int number = 0;  // the run-time's error number; 0 for the program's own texts
  int line = 0;    // the line of a file at fault, from 1; 0 when the file as a whole is

  static Error Run(RunError error, int line = 0) {
    return {RunErrorText(error), RunErrorNumber(error), line};
  }
  static Error Message(const QString& text, int line = 0) { return {text, 0, line}; }
  // The same failure, laid at a line (when it names none yet).
  Error AtLine(int at) const {
    Error e = *this;
    if (e.line == 0) e.line = at;
    return e;
  }
  friend bool operator==(const Error&, const Error&) = default;
};

// A run-time error: the program shows it in a message box and ends with a
// non-zero exit status (a background picture that cannot be loaded, say).
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  explicit RuntimeError(RunError error) : RuntimeError(RunErrorText(error)) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace korimax
