// Errors that no handler of the system catches, as the old run-time raised them,
// and the one table of the run-time's error texts the readers show.
#pragma once

#include <QString>

#include <stdexcept>

namespace korimax {

// The old run-time's errors that the readers report. The comment gives the
// run-time's error number where the text is the one it showed for it.
enum class RunError {
  Overflow,             // 6
  SubscriptOutOfRange,  // 9
  TypeMismatch,         // 13
  FileNotFound,         // 53
  InputPastEnd,         // 62
  PathFileAccess,       // 75: an index of the gallery that cannot be read
  InvalidPathName,      // a text of the reading room that cannot be read
  InvalidPicture,       // 481
};

// The text a Japanese Windows showed for the error.
inline QString RunErrorText(RunError error) {
  switch (error) {
    case RunError::Overflow: return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "オーバーフローしました。"));
    case RunError::SubscriptOutOfRange: return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "インデックスが有効範囲にありません。"));
    case RunError::TypeMismatch: return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "型が一致しません。"));
    case RunError::FileNotFound: return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ファイルが見つかりません。"));
    case RunError::InputPastEnd: return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ファイルにこれ以上データがありません。"));
    case RunError::PathFileAccess: return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "パス/ファイル アクセス エラーです。"));
    case RunError::InvalidPathName: return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "パス名が無効です。"));
    case RunError::InvalidPicture: return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ピクチャが不正です。"));
  }
  return QString();
}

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
