// The small shared procedures every window finds its files with. They keep no
// state and show nothing; results stay in Windows form, since callers compare
// and cut them by character.
#pragma once

#include "platform/Host.h"
#include "platform/Result.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace korimax {

// The program folder joined with a disc-relative path, appended unchanged.
QString AppFilePath(const Host& host, const QString& relative);
// True when the path (wildcards allowed in its last component) names an
// existing ordinary file: no folders, no hidden files.
bool FileExists(const Host& host, const QString& path);
// The text before the last backslash (searched within the last 261
// characters), or the empty text.
QString ParentFolder(const QString& path);
// The Windows folder, ending in "\".
QString WindowsFolder(const Host& host);
// The user's desktop folder, ending in "\".
QString DesktopFolder(const Host& host);
// Removes blanks (U+0020) at both ends and nothing else, as the disc's text
// rules trim: tabs and other white space stay.
QString TrimBlanks(const QString& text);
// The text in double quotes when it holds a blank or a comma.
QString QuoteIfSpaced(const QString& text);
QString QuoteIfSpaced(long long number);
// Splits at a one-character delimiter. nullopt is the absent value (empty
// delimiter), never an empty list. Fails with the run-time's overflow when the
// delimiter occurs in a text of more than 32,767 characters.
Result<std::optional<QStringList>> SplitFields(const QString& text, const QString& delimiter);
// Title of the window in front, cut to 127 bytes of code page 932.
QString ForegroundTitle(const Host& host);
// Hands a disc-relative file, folder or program to the shell's open action;
// may change the current folder to the path's folder on the disc.
void OpenDocument(Host& host, const QString& relative);

// A whole text file of the disc in code page 932; nullopt when unreadable
// (a special file, or longer than kMaxTextFileBytes, is unreadable too).
std::optional<QString> ReadTextFile(const Host& host, const QString& path);
// A picture file that the caller cannot do without; throws RuntimeError with
// the run-time's message when it cannot be loaded.
QImage LoadPictureOrFail(const Host& host, const QString& path);

// The program's own messages about its files, shown by several readers.
inline const QString kMsgIndexMissing =
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "設定ファイルが見つかりません"));
inline const QString kMsgError = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "エラーが発生しました"));

// An index reader of the window being loaded gave -1: kMsgError (OK button,
// the default title), then the program ends.
[[noreturn]] void EndAfterReaderFailure(Host& host);

// What sets the index readers apart where a file is there but unusable.
struct IndexFileOptions {
  // The failure of a file that exists but cannot be read (a special file,
  // or one longer than kMaxTextFileBytes).
  Error unreadable;
  // Shows that failure and the parse's in a message box; when false only the
  // missing file's message is shown.
  bool showFailures = true;
};

namespace detail {
Result<QString> ReadIndexText(Host& host, const QString& relative, const IndexFileOptions& options);
void ShowIndexFailure(Host& host, const Error& error, const IndexFileOptions& options);
}  // namespace detail

// Reads an index file of the disc (relative to the program folder) and
// parses its text (code page 932) with `parse`, a function of the text
// giving a Result. A file FileExists does not find shows kMsgIndexMissing and
// fails with it; the other failures are shown as the options say, a failure
// with an empty text never. Message boxes have an OK button and the default
// title.
template <typename Parse>
auto LoadIndexFile(Host& host, const QString& relative, const IndexFileOptions& options, Parse&& parse)
    -> decltype(parse(QString())) {
  const Result<QString> text = detail::ReadIndexText(host, relative, options);
  if (!text) return text.error();
  auto parsed = parse(*text);
  if (!parsed) detail::ShowIndexFailure(host, parsed.error(), options);
  return parsed;
}

}  // namespace korimax
