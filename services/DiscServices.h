// The small shared procedures every window finds its files with. They keep no
// state and show nothing; results stay in Windows form, since callers compare
// and cut them by character.
#pragma once

#include "platform/Host.h"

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
// delimiter), never an empty list. Throws RuntimeError (overflow) when the
// delimiter occurs in a text of more than 32,767 characters.
std::optional<QStringList> SplitFields(const QString& text, const QString& delimiter);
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
inline const QString kMsgIndexMissing = QStringLiteral("設定ファイルが見つかりません");
inline const QString kMsgError = QStringLiteral("エラーが発生しました");

}  // namespace korimax
