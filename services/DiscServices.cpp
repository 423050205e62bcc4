#include "services/DiscServices.h"

#include "platform/Errors.h"
#include "platform/text/Text.h"

#include <cstdlib>

namespace korimax {

namespace {
const QChar kBackslash = QLatin1Char('\\');

QString WithTrailingBackslash(QString text) {
  if (!text.endsWith(kBackslash)) text += kBackslash;
  return text;
}

// Cuts a text before its first NUL, as the fixed-size buffers of the old
// calls did.
QString CutAtNul(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

// An answer that does not fit a buffer of `size` characters (with its NUL)
// was not given at all: the buffer stayed empty.
QString FromBuffer(const QString& answer, qsizetype size) {
  const QString text = CutAtNul(answer);
  return text.size() < size ? text : QString();
}
}  // namespace

QString AppFilePath(const Host& host, const QString& relative) {
  const QString folder = host.files.ProgramFolder();
  if (folder.endsWith(kBackslash)) return folder + relative;
  return folder + kBackslash + relative;
}

bool FileExists(const Host& host, const QString& path) { return !host.files.Dir(path, kDirNormal).isEmpty(); }

QString ParentFolder(const QString& path) {
  const qsizetype n = path.size();
  for (qsizetype i = 1; i <= 260; ++i) {
    if (n - i <= 0) return QString();
    // InStr from position n - i (1-based) onwards.
    const qsizetype p = path.indexOf(kBackslash, n - i - 1);
    if (p >= 0) return path.left(p);
  }
  return QString();
}

QString WindowsFolder(const Host& host) {
  return WithTrailingBackslash(FromBuffer(host.files.WindowsDirectory(), 255));
}

QString DesktopFolder(const Host& host) {
  return WithTrailingBackslash(FromBuffer(host.files.DesktopDirectory(), 260));
}

QString TrimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
  while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
  return text.mid(begin, end - begin);
}

QString QuoteIfSpaced(const QString& text) {
  if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char(',')))
    return QLatin1Char('"') + text + QLatin1Char('"');
  return text;
}

QString QuoteIfSpaced(long long number) { return QuoteIfSpaced(QString::number(number)); }

Result<std::optional<QStringList>> SplitFields(const QString& text, const QString& delimiter) {
  if (delimiter.isEmpty()) return std::optional<QStringList>();
  const QChar d = delimiter.at(0);
  if (!text.contains(d)) return std::optional(QStringList{text});
  // The old walk counted positions with a 16-bit signed counter.
  if (text.size() > 32767) return Error::Run(RunError::Overflow);
  QStringList fields{QString()};
  for (QChar c : text) {
    if (c == d)
      fields.append(QString());
    else
      fields.last().append(c);
  }
  return std::optional(std::move(fields));
}

QString ForegroundTitle(const Host& host) {
  const QString title = CutAtNul(host.desktop.ForegroundTitle());
  // At most 127 bytes arrive in the system's code page; a character that
  // does not fit is left out whole (a surrogate pair is one character).
  // The code page is stateless, so a title that fits whole needs no count
  // by character (the hover timer asks twice a second).
  if (EncodeCp932(title).size() <= 127) return title;
  qsizetype bytes = 0;
  qsizetype keep = 0;
  while (keep < title.size()) {
    const qsizetype units =
        title.at(keep).isHighSurrogate() && keep + 1 < title.size() && title.at(keep + 1).isLowSurrogate()
            ? 2
            : 1;
    const qsizetype width = EncodeCp932(title.mid(keep, units)).size();
    if (bytes + width > 127) break;
    bytes += width;
    keep += units;
  }
  return title.left(keep);
}

void OpenDocument(Host& host, const QString& relative) {
  const QString folderPart = ParentFolder(relative);
  if (!folderPart.isEmpty()) {
    const QString folder = AppFilePath(host, folderPart);
    if (!host.files.Dir(folder, kDirFolders).isEmpty()) host.files.ChangeFolder(folder);
    host.shell.Open(AppFilePath(host, relative), folder);
  } else {
    host.shell.Open(AppFilePath(host, relative), host.files.ProgramFolder());
  }
}

std::optional<QString> ReadTextFile(const Host& host, const QString& path) {
  const auto bytes = host.files.ReadFile(path, kMaxTextFileBytes);
  if (!bytes) return std::nullopt;
  return DecodeCp932(*bytes);
}

namespace detail {

void ShowIndexFailure(Host& host, const Error& error, const IndexFileOptions& options) {
  if (options.showFailures && !error.text.isEmpty())
    host.desktop.MessageBox(error.text, MessageButtons::Ok, MessageIcon::None, QString());
}

Result<QString> ReadIndexText(Host& host, const QString& relative, const IndexFileOptions& options) {
  const QString path = AppFilePath(host, relative);
  if (!FileExists(host, path)) {
    host.desktop.MessageBox(kMsgIndexMissing, MessageButtons::Ok, MessageIcon::None, QString());
    return Error::Message(kMsgIndexMissing);
  }
  std::optional<QString> text = ReadTextFile(host, path);
  if (!text) {
    ShowIndexFailure(host, options.unreadable, options);
    return options.unreadable;
  }
  return std::move(*text);
}

}  // namespace detail

QImage LoadPictureOrFail(const Host& host, const QString& path) {
  if (host.files.FileLength(path) < 0) throw RuntimeError(RunError::FileNotFound);
  auto image = host.pictures.Load(path);
  if (!image || image->isNull()) throw RuntimeError(RunError::InvalidPicture);
  return *image;
}

void EndAfterReaderFailure(Host& host) {
  host.desktop.MessageBox(kMsgError, MessageButtons::Ok, MessageIcon::None, QString());
  host.desktop.EndProgram(1);
  std::abort();  // EndProgram never returns
}

}  // namespace korimax
