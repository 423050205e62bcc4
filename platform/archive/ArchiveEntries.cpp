#include "platform/archive/ArchiveEntries.h"

#include "platform/Descriptor.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace korimax::extraction {

constexpr size_t kReadBlock = 1 << 20;

namespace {

// The archive's bytes as libarchive asks for them, from the checked file.
// A failed read is recorded: libarchive's LHA reader takes a read error
// near the end for the archive's clean end, so the caller asks afterwards.
struct Source {
  Descriptor fd;
  std::vector<char> buffer = std::vector<char>(kReadBlock);
  std::atomic<int> error{0};
};

std::mutex sourcesMutex;
std::unordered_map<const archive*, Source*>& Sources() {
  static std::unordered_map<const archive*, Source*> sources;
  return sources;
}

la_ssize_t ReadSource(archive* a, void* data, const void** block) {
  auto* source = static_cast<Source*>(data);
  for (;;) {
    const ssize_t n = ::read(source->fd.get(), source->buffer.data(), source->buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      source->error.store(errno);
      Lib().archive_set_error(a, errno, "read error: %s", std::strerror(errno));
      return -1;
    }
    *block = source->buffer.data();
    return n;
  }
}

la_int64_t SeekSource(archive* a, void* data, la_int64_t offset, int whence) {
  auto* source = static_cast<Source*>(data);
  const off_t at = ::lseek(source->fd.get(), offset, whence);
  if (at < 0) {
    source->error.store(errno);
    Lib().archive_set_error(a, errno, "seek error: %s", std::strerror(errno));
    return ARCHIVE_FATAL;
  }
  return at;
}

la_int64_t SkipSource(archive* a, void* data, la_int64_t request) {
  auto* source = static_cast<Source*>(data);
  const off_t here = ::lseek(source->fd.get(), 0, SEEK_CUR);
  struct stat status {};
  if (here < 0 || ::fstat(source->fd.get(), &status) != 0) return 0;  // libarchive reads over it instead
  const la_int64_t skipped = std::min<la_int64_t>(request, std::max<la_int64_t>(0, status.st_size - here));
  if (::lseek(source->fd.get(), skipped, SEEK_CUR) < 0) {
    source->error.store(errno);
    Lib().archive_set_error(a, errno, "seek error: %s", std::strerror(errno));
    return ARCHIVE_FATAL;
  }
  return skipped;
}

int CloseSource(archive* a, void* data) {
  {
    std::lock_guard lock(sourcesMutex);
    Sources().erase(a);
  }
  delete static_cast<Source*>(data);
  return ARCHIVE_OK;
}

}  // namespace

int RecordedReadError(archive* a) {
  std::lock_guard lock(sourcesMutex);
  const auto it = Sources().find(a);
  return it == Sources().end() ? 0 : it->second->error.load();
}

QString Shown(const std::string& utf8) {
  const QString name = Text(utf8);
  if (name.size() <= kShownLength) return name;
  const qsizetype head = kShownLength / 2 - 1;
  const qsizetype tail = kShownLength - head - 1;
  return name.left(head) + QChar(0x2026) + name.right(tail);
}

std::optional<std::vector<std::string>> SafeComponents(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty() || name.front() == '/') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

QString BrokenText(const std::filesystem::path& archivePath, const std::string& name) {
  if (name.empty())
    return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫が壊れています: ")) + FileName(archivePath);
  return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫が壊れています: ")) + FileName(archivePath) +
         QStringLiteral(" (") + Shown(name) + QStringLiteral(")");
}

QString ReadErrorText(const std::filesystem::path& archivePath, int error) {
  return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫を読み込めません（読み取りエラー）: ")) +
         FileName(archivePath) + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error)) +
         QLatin1Char(')');
}

QString NoLibraryText() {
  return QStringLiteral(
      QT_TRANSLATE_NOOP("korimax", "書庫を読むためのライブラリ (libarchive) がありません。"));
}

QString ProblemText(EntryProblem problem, const std::filesystem::path& archivePath, const std::string& name) {
  switch (problem) {
    case EntryProblem::CorruptData:
    case EntryProblem::Truncated:
      return BrokenText(archivePath, name);
    case EntryProblem::UndecodableName:  // libarchive may give no name at all
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "名前を読めないファイルは展開しません: ")) +
             (name.empty() ? FileName(archivePath) : Shown(name));
    case EntryProblem::UnsafeName:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "展開先の外を指す名前は展開しません: ")) +
             Shown(name);
    case EntryProblem::Link:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "リンクは展開しません: ")) + Shown(name);
    case EntryProblem::SpecialFile:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "特殊なファイルは展開しません: ")) + Shown(name);
    case EntryProblem::Encrypted:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "暗号化されたファイルは展開できません: ")) +
             Shown(name);
  }
  return BrokenText(archivePath, name);
}

QString WriteText(int error, const std::string& name) {
  return (IsNoSpace(error) ? QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ディスクの空き容量が足りません: "))
                           : QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書き込めません: "))) +
         Shown(name);
}

QString CancelText(const std::string& name) {
  if (name.empty()) return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "展開を取り消しました"));
  return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "展開を取り消しました: ")) + Shown(name);
}

QString CreateText(int error, const std::string& name) {
  switch (error) {
    case ENAMETOOLONG:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "名前が長すぎるため展開しません: ")) + Shown(name);
    case EISDIR:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "同じ名前のフォルダがあるため展開しません: ")) +
             Shown(name);
    case ELOOP:
    case ENOTDIR:  // a link or a file where a folder goes
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "フォルダを作れないため展開しません: ")) +
             Shown(name);
    default:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書き込めません: ")) + Shown(name);
  }
}

QString SkippedText(const QString& first, const QStringList& names, int count) {
  if (count <= 1) return first;
  QStringList shown;
  for (qsizetype i = 0; i < names.size() && i < kNamesInMessage; ++i) shown << Shown(names[i].toStdString());
  QString line = first +
                 QStringLiteral(QT_TRANSLATE_NOOP("korimax", "（展開しなかったファイル %1 個: ")).arg(count) +
                 shown.join(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "、")));
  if (count > shown.size()) line += QStringLiteral(QT_TRANSLATE_NOOP("korimax", " ほか"));
  return line + QStringLiteral(QT_TRANSLATE_NOOP("korimax", "）"));
}

std::unique_ptr<archive, ArchiveFree> OpenReader(const std::filesystem::path& archivePath) {
  if (LoadLibArchive() == nullptr) return nullptr;
  std::unique_ptr<archive, ArchiveFree> reader(Lib().archive_read_new());
  archive* a = reader.get();
  if (a == nullptr) return reader;
  Lib().archive_read_support_format_lha(a);
  Lib().archive_read_support_format_zip(a);
  Lib().archive_read_set_format_option(a, "lha", "hdrcharset", "CP932");
  Lib().archive_read_set_format_option(a, "zip", "hdrcharset", "CP932");
  // Only a regular file is read: a FIFO or a device named like an archive
  // would block the open or never end. The checked descriptor is reopened
  // through /proc, so the file read is the one that was checked.
  auto file = RegularFile::Open(archivePath, std::numeric_limits<std::int64_t>::max());
  if (!file) {
    reader.reset();
    return reader;
  }
  // Read through callbacks that record a failed read (see Source).
  auto* source = new Source;
  source->fd.Reset(file->Release());
  ::lseek(source->fd.get(), 0, SEEK_SET);
  {
    std::lock_guard lock(sourcesMutex);
    Sources()[a] = source;
  }
  Lib().archive_read_set_callback_data(a, source);
  Lib().archive_read_set_read_callback(a, ReadSource);
  Lib().archive_read_set_seek_callback(a, SeekSource);
  Lib().archive_read_set_skip_callback(a, SkipSource);
  Lib().archive_read_set_close_callback(a, CloseSource);
  if (Lib().archive_read_open1(a) != ARCHIVE_OK) reader.reset();
  return reader;
}

EntryProblem ReadFailure(archive* a, int status) {
  const char* text = Lib().archive_error_string(a);
  if (text == nullptr) return EntryProblem::CorruptData;
  if (std::strstr(text, "cannot be converted") != nullptr) return EntryProblem::UndecodableName;
  if (status == ARCHIVE_FATAL &&
      (std::strstr(text, "runcated") != nullptr || std::strstr(text, "premature") != nullptr))
    return EntryProblem::Truncated;
  return EntryProblem::CorruptData;
}

EntryInfo Classify(archive_entry* entry, int headerStatus) {
  EntryInfo info;
  const char* utf8 = Lib().archive_entry_pathname_utf8(entry);
  const char* raw = Lib().archive_entry_pathname(entry);
  info.name = utf8 != nullptr ? utf8 : (raw != nullptr ? raw : "");
  info.encrypted = Lib().archive_entry_is_encrypted(entry) != 0;
  if (utf8 == nullptr || headerStatus != ARCHIVE_OK) {
    info.problem = EntryProblem::UndecodableName;
    return info;
  }
  auto parts = SafeComponents(info.name);
  if (!parts) {
    info.problem = EntryProblem::UnsafeName;
    return info;
  }
  const mode_t type = Lib().archive_entry_filetype(entry);
  if (Lib().archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK) {
    info.problem = EntryProblem::Link;
    return info;
  }
  if (type == AE_IFDIR) {
    info.folder = true;
  } else if (type != AE_IFREG || parts->empty()) {
    info.problem = EntryProblem::SpecialFile;
    return info;
  } else if (info.encrypted) {
    info.problem = EntryProblem::Encrypted;
    return info;
  }
  info.parts = std::move(*parts);
  return info;
}

}  // namespace korimax::extraction
