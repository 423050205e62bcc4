#include "platform/disc/DiscImage.h"

#include "platform/disc/ImageReader.h"

#include "platform/Descriptor.h"
#include "platform/FileCopy.h"
#include "platform/disc/ImageDescriptors.h"
#include "platform/disc/SectorSource.h"
#include "platform/text/Text.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

#include "platform/OwnFolders.h"
#include "platform/Temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace korimax {

namespace fs = std::filesystem;
using namespace image_cache;

QString DecodeDiscName(const std::string& raw) {
  const QByteArray bytes = QByteArray::fromStdString(raw);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString name = utf8(bytes);
  if (utf8.hasError()) name = DecodeCp932(bytes);
  return name;
}

QString DecodeDiscPath(const std::string& path) {
  QStringList parts;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    parts << DecodeDiscName(path.substr(at, slash - at));
    at = slash + 1;
  }
  return parts.join(QLatin1Char('\\'));
}

bool ListsBefore(const NamedEntry& a, const NamedEntry& b) {
  const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a.raw < b.raw;
}

namespace {

bool Usable(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string LowerSuffix(const fs::path& path) {
  std::string suffix = path.extension().string();
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return suffix;
}

Error Unreadable(const fs::path& image) {
  return Error::Message(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "CD イメージとして読めません: %1"))
                            .arg(QString::fromStdString(image.filename().string())));
}

// The layout an image file stands for: the descriptor formats by their
// endings, any other file as a data track by itself.
Result<ImageLayout> LayoutOf(const fs::path& image, const RegularFile& file) {
  const std::string suffix = LowerSuffix(image);
  if (suffix == ".nrg") {
    const std::int64_t tail = std::min<std::int64_t>(file.Size(), kMaxDescriptorBytes);
    QByteArray bytes(qsizetype(tail), Qt::Uninitialized);
    if (file.ReadAt(file.Size() - tail, bytes.data(), bytes.size()) != bytes.size()) return Unreadable(image);
    return ParseNrg(bytes, std::uint64_t(file.Size()));
  }
  if (suffix != ".cue" && suffix != ".ccd" && suffix != ".mds") return ProbeTrackFile(file);
  if (file.Size() > kMaxDescriptorBytes) return Unreadable(image);
  const auto bytes = file.ReadAll();
  if (!bytes) return Unreadable(image);
  if (suffix == ".cue") return ParseCueSheet(*bytes);
  if (suffix == ".ccd") return ParseCloneCd(*bytes, image.stem().string() + ".img");
  return ParseMds(*bytes, image.stem().string());
}

// A file an image's descriptor names: in the descriptor's folder, also
// when found through a link, and a regular file.
Result<fs::path> FileBeside(const fs::path& folder, const std::string& name) {
  auto found = FindBeside(folder, name);
  if (!found) return found.error();
  std::error_code ec;
  const fs::path real = fs::canonical(*found, ec);
  if (ec || real.parent_path() != fs::canonical(folder, ec))
    return Error::Message(
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "イメージがフォルダの外のファイルを指しています: %1"))
            .arg(QString::fromStdString(name)));
  if (!fs::is_regular_file(real, ec))
    return Error::Message(
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "イメージのファイルが普通のファイルではありません: %1"))
            .arg(QString::fromStdString(name)));
  return std::move(*found);
}

}  // namespace

Result<std::vector<fs::path>> ImageFiles(const fs::path& image) {
  auto file = RegularFile::Open(image, INT64_MAX);
  if (!file) return Unreadable(image);
  std::vector<fs::path> files{image};
  const std::string suffix = LowerSuffix(image);
  if (suffix != ".cue" && suffix != ".ccd" && suffix != ".mds") return files;
  auto layout = LayoutOf(image, *file);
  if (!layout) return layout.error();
  if (layout->tracks.size() > std::size_t(kMaxTracks)) return Unreadable(image);
  const fs::path folder = image.parent_path().empty() ? fs::path(".") : image.parent_path();
  std::vector<std::string> names;
  for (const LaidTrack& track : layout->tracks) {
    if (track.file.empty() || std::find(names.begin(), names.end(), track.file) != names.end()) continue;
    names.push_back(track.file);
    auto found = FileBeside(folder, track.file);
    if (!found) return found.error();
    files.push_back(std::move(*found));
  }
  // CloneCD's subchannel file is not in the descriptor but belongs to the set.
  if (suffix == ".ccd")
    if (auto sub = FileBeside(folder, image.stem().string() + ".sub")) files.push_back(std::move(*sub));
  return files;
}

Result<std::unique_ptr<ImageReader>> ImageReader::Open(const fs::path& image) {
  auto file = RegularFile::Open(image, INT64_MAX);
  if (!file) return Unreadable(image);
  auto layout = LayoutOf(image, *file);
  if (!layout) return layout.error();
  auto source = OpenDataTrack(*layout, image);
  if (!source) return source.error();
  auto reader = std::unique_ptr<ImageReader>(new ImageReader(std::move(*source)));
  auto volume = IsoVolume::Open(reader->source_);
  if (!volume) return volume.error();
  reader->volume_.emplace(std::move(*volume));
  return reader;
}

namespace {

// An image's folder in the cache is named from where the image is and what
// it is (size, time of change), so another image or a changed one never
// meets old copies.
std::string ImageId(const fs::path& image) {
  std::error_code ec;
  const fs::path where = fs::weakly_canonical(fs::absolute(image, ec), ec);
  const auto size = fs::file_size(image, ec);
  const auto time = fs::last_write_time(image, ec).time_since_epoch().count();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArray::fromStdString(where.string()));
  hash.addData(QByteArray::number(static_cast<qulonglong>(size)) + ':' +
               QByteArray::number(static_cast<qlonglong>(time)));
  return hash.result().toHex().left(16).toStdString();
}

bool IsImageId(const std::string& name) {
  return name.size() == 16 && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

namespace image_cache {

// Makes the folder and any missing folders between base and it, each mode
// 0700. Every level below base is opened without following a link and must
// be the user's own: a link planted in the cache (to ~/.config/autostart)
// is never copied through. A refusal is said once on stderr.
bool MakePrivateFolders(const fs::path& base, const fs::path& folder) {
  const fs::path relative = folder.lexically_relative(base);
  if (relative.empty() || *relative.begin() == "..") return false;
  const OwnFolder own = OpenOwnFolders(base, relative, true, 0700);
  if (own.ok()) return true;
  static std::atomic<bool> said{false};
  if (!said.exchange(true))
    std::fprintf(stderr, "korimax-menu: cache folder refused: %s: %s\n", own.refusedAt.c_str(),
                 own.reason.c_str());
  return false;
}

// The modification time a whole copy carries: the entry's place and size in
// the image. A copy changed since (written to, cut short, replaced) no
// longer carries it and is made again, instead of handing on what the disc
// does not hold.
timespec CopyStamp(const ImageEntry& file) {
  const std::uint32_t first = file.extents.empty() ? 0 : file.extents.front().sector;
  return timespec{946684800 + static_cast<time_t>(first), static_cast<long>(file.size % 1000000000)};
}

bool StampCopy(int fd, const ImageEntry& file) {
  const timespec times[2] = {{0, UTIME_OMIT}, CopyStamp(file)};
  return ::futimens(fd, times) == 0;
}

// A copy made here earlier and not touched since: a read-only regular file
// of the entry's size and stamp.
bool IsWholeCopy(const fs::path& copy, const ImageEntry& file) {
  struct stat status {};
  if (::lstat(copy.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const timespec stamp = CopyStamp(file);
  return static_cast<std::uint64_t>(status.st_size) == file.size && (status.st_mode & 0222) == 0 &&
         status.st_mtim.tv_sec == stamp.tv_sec && status.st_mtim.tv_nsec == stamp.tv_nsec;
}

}  // namespace image_cache

namespace {

std::uint64_t TreeSize(const fs::path& folder) {
  std::uint64_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (it->is_regular_file(fileEc)) total += it->file_size(fileEc);
  }
  return total;
}

}  // namespace

namespace {

// CHD conversions kept in the cache besides the newest; a CD's data is below
// the size bound, and chdman is stopped when its output passes it.
constexpr int kKeptConversions = 2;
constexpr std::uint64_t kMaxConvertedBytes = std::uint64_t{1} << 30;
constexpr int kConversionSeconds = 30 * 60;

// A CHD image (MAME's compressed hunks) through MAME's chdman: extracted
// once into the cache as a cue sheet with its data, then read as one.
fs::path ConvertedCue(const fs::path& chd, const fs::path& cacheRoot) {
  return cacheRoot / "converted" / ImageId(chd) / "disc.cue";
}

// The last "NN.N%" chdman has said on its progress line, in thousandths.
std::optional<std::int64_t> ChdmanPermille(const QByteArray& said) {
  const qsizetype percent = said.lastIndexOf('%');
  if (percent < 0) return std::nullopt;
  qsizetype start = percent;
  while (start > 0 && (std::isdigit(static_cast<unsigned char>(said[start - 1])) || said[start - 1] == '.'))
    --start;
  bool ok = false;
  const double value = said.mid(start, percent - start).toDouble(&ok);
  if (!ok) return std::nullopt;
  return static_cast<std::int64_t>(std::clamp(value, 0.0, 100.0) * 10);
}

Result<fs::path> ConvertedChd(const fs::path& chd, const fs::path& cacheRoot,
                              const DiscImage::ConversionProgress& progress) {
  const QString chdman = QStandardPaths::findExecutable(QStringLiteral("chdman"));
  if (chdman.isEmpty())
    return Error::Message(QStringLiteral(QT_TRANSLATE_NOOP(
        "korimax", "CHD イメージを開くには MAME の chdman が要ります（sudo apt install mame-tools）")));
  const fs::path converted = cacheRoot / "converted";
  const fs::path done = ConvertedCue(chd, cacheRoot).parent_path();
  std::error_code ec;
  if (fs::is_regular_file(ConvertedCue(chd, cacheRoot), ec)) {
    fs::last_write_time(done, fs::file_time_type::clock::now(), ec);
    return done / "disc.cue";
  }
  const fs::path part = converted / (ImageId(chd) + ".part-" + std::to_string(::getpid()));
  fs::remove_all(part, ec);
  if (!MakePrivateFolders(cacheRoot.parent_path(), part)) return Unreadable(chd);
  const auto failed = [&](const QString& why) -> Result<fs::path> {
    std::error_code removeEc;
    fs::remove_all(part, removeEc);  // nothing half-made is left
    return Error::Message(
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "chdman がこの CHD イメージを読めませんでした: %1"))
            .arg(why));
  };
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(chdman,
                {QStringLiteral("extractcd"), QStringLiteral("-i"), QString::fromStdString(chd.string()),
                 QStringLiteral("-o"), QString::fromStdString((part / "disc.cue").string()),
                 QStringLiteral("-ob"), QString::fromStdString((part / "disc.bin").string())});
  if (!process.waitForStarted(10000)) return failed(process.errorString());
  QElapsedTimer clock;
  clock.start();
  QByteArray said;  // the end of what chdman says: its progress line, or why it stopped
  const auto stop = [&process] {
    process.kill();
    process.waitForFinished(5000);
  };
  // Bounds and progress are looked at from the start, then every 250 ms.
  do {
    said = (said + process.readAllStandardError()).right(4096);
    if (TreeSize(part) > kMaxConvertedBytes || clock.elapsed() > kConversionSeconds * 1000) {
      stop();
      return failed(QStringLiteral("> 1 GiB / %1 s").arg(kConversionSeconds));
    }
    if (progress && !progress(ChdmanPermille(said).value_or(0), 1000)) {
      stop();
      std::error_code removeEc;
      fs::remove_all(part, removeEc);
      return Error::Message(QString());  // cancelled: nothing to say
    }
  } while (!process.waitForFinished(250));
  said = (said + process.readAllStandardError()).right(4096);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    const QString why = QString::fromLocal8Bit(said).replace(QLatin1Char('\r'), QLatin1Char('\n')).trimmed();
    return failed(why.section(QLatin1Char('\n'), -1).left(200));
  }
  fs::rename(part, done, ec);
  if (ec) return failed(QString::fromStdString(ec.message()));
  // Older conversions go, the most recently used kept.
  std::vector<std::pair<fs::file_time_type, fs::path>> others;
  for (fs::directory_iterator it(converted, ec), end; !ec && it != end; it.increment(ec))
    if (it->path() != done && IsImageId(it->path().filename().string()))
      others.emplace_back(it->last_write_time(ec), it->path());
  std::sort(others.rbegin(), others.rend());
  for (std::size_t i = kKeptConversions - 1; i < others.size(); ++i) fs::remove_all(others[i].second, ec);
  return done / "disc.cue";
}

}  // namespace

bool DiscImage::NeedsConversion(const fs::path& image, const fs::path& cacheRoot) {
  std::error_code ec;
  return LowerSuffix(image) == ".chd" && !fs::is_regular_file(ConvertedCue(image, cacheRoot), ec);
}

Result<std::shared_ptr<DiscImage>> DiscImage::Opened(const fs::path& image, const fs::path& cacheRoot,
                                                     const ConversionProgress& progress) {
  std::error_code ec;
  if (!fs::is_regular_file(image, ec)) return Unreadable(image);
  fs::path readFrom = image;
  if (LowerSuffix(image) == ".chd") {
    auto cue = ConvertedChd(image, cacheRoot, progress);
    if (!cue) return cue.error();
    readFrom = std::move(*cue);
  }
  auto reader = ImageReader::Open(readFrom);
  if (!reader) return reader.error();
  auto opened =
      std::shared_ptr<DiscImage>(new DiscImage(std::move(*reader), cacheRoot, cacheRoot / ImageId(image)));
  if (!opened->List("")) return Unreadable(image);
  return opened;
}

std::shared_ptr<DiscImage> DiscImage::Open(const fs::path& image, const fs::path& cacheRoot) {
  auto opened = Opened(image, cacheRoot);
  return opened ? std::move(*opened) : nullptr;
}

DiscImage::DiscImage(std::unique_ptr<ImageReader> reader, fs::path cacheRoot, fs::path cacheFolder)
    : reader_(std::move(reader)), cacheRoot_(std::move(cacheRoot)), cacheFolder_(std::move(cacheFolder)) {}

DiscImage::~DiscImage() = default;

namespace {

QString WhyUnreadable(const IsoEntry& e) {
  if (e.kind == IsoEntry::Kind::Link)
    return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "シンボリックリンクはイメージからは読みません: %1"))
        .arg(QString::fromStdString(e.link));
  if (e.kind == IsoEntry::Kind::Special)
    return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "特殊ファイルはイメージからは読みません"));
  if (e.compressed)
    return QStringLiteral(
        QT_TRANSLATE_NOOP("korimax", "圧縮されたファイル (zisofs) はイメージからは読めません"));
  return QString();
}

}  // namespace

std::shared_ptr<const std::vector<ImageEntry>> DiscImage::List(const std::string& folder) const {
  std::lock_guard lock(mutex_);
  if (const auto it = folders_.find(folder); it != folders_.end()) return it->second;

  // The folder's own entry in its parent says where its directory is.
  IsoEntry where = reader_->volume().Root();
  if (!folder.empty()) {
    const auto slash = folder.rfind('/');
    const std::string parentPath = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    const auto parent = List(parentPath);
    if (!parent) return nullptr;
    const auto entry = std::find_if(parent->begin(), parent->end(),
                                    [&](const ImageEntry& e) { return e.folder && e.raw == name; });
    if (entry == parent->end()) return nullptr;
    where.extents = entry->extents;
  }
  const auto raw =
      folder.empty() ? reader_->volume().List(reader_->volume().Root()) : reader_->volume().List(where);
  if (!raw) return nullptr;
  auto entries = std::make_shared<std::vector<ImageEntry>>();
  for (const IsoEntry& r : *raw) {
    if (!Usable(r.name)) continue;
    const bool folderEntry = r.kind == IsoEntry::Kind::Folder;
    // A folder whose directory cannot be read sanely is not listed.
    if (folderEntry && (r.extents.front().bytes > kMaxDirectoryBytes ||
                        std::uint64_t{r.extents.front().sector} * kSectorBytes + r.extents.front().bytes >
                            reader_->source().Sectors() * kSectorBytes))
      continue;
    ImageEntry e;
    e.name = DecodeDiscName(r.name);
    e.raw = r.name;
    e.folder = folderEntry;
    e.extents = r.extents;
    e.size = r.size;
    e.unreadable = WhyUnreadable(r);
    if (!e.folder && e.unreadable.isEmpty() && !reader_->Holds(e))
      e.unreadable = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ファイルがイメージの終わりを越えています"));
    entries->push_back(std::move(e));
  }
  std::stable_sort(entries->begin(), entries->end(), ListsBefore);
  folders_.emplace(folder, entries);
  return entries;
}

std::optional<QByteArray> DiscImage::Read(const ImageEntry& file, std::uint64_t maxBytes) const {
  if (file.folder || file.size > maxBytes || file.size > std::uint64_t(INT32_MAX) || !reader_->Holds(file))
    return std::nullopt;
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(file.size));
  std::lock_guard lock(mutex_);
  if (!ReadChunks(*reader_, file, [&](const char* data, std::size_t n) {
        bytes.append(data, static_cast<qsizetype>(n));
        return true;
      }))
    return std::nullopt;
  return bytes;
}

bool DiscImage::PrepareCache() const {
  if (cachePrepared_) return true;
  if (!MakePrivateFolders(cacheRoot_.parent_path(), cacheFolder_)) return false;
  RemoveDeadTemporaries(cacheFolder_);
  std::error_code ec;
  fs::last_write_time(cacheFolder_, fs::file_time_type::clock::now(), ec);  // most recently used
  // The oldest images' copies go first while all of them are above the limit.
  struct Other {
    fs::path folder;
    fs::file_time_type used;
    std::uint64_t size;
  };
  std::vector<Other> others;
  std::uint64_t total = 0;
  for (fs::directory_iterator it(cacheRoot_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryEc;
    if (!IsImageId(it->path().filename().string()) || !it->is_directory(entryEc) || it->is_symlink(entryEc))
      continue;
    const std::uint64_t size = TreeSize(it->path());
    total += size;
    if (it->path() != cacheFolder_) others.push_back({it->path(), it->last_write_time(entryEc), size});
  }
  {
    // Copies made by earlier runs count against this image's bound too.
    std::lock_guard copyLock(copyMutex_);
    copiedBytes_ = TreeSize(cacheFolder_);
  }
  std::sort(others.begin(), others.end(), [](const Other& a, const Other& b) { return a.used < b.used; });
  for (const Other& other : others) {
    if (total <= kCacheLimit) break;
    std::error_code removeEc;
    fs::remove_all(other.folder, removeEc);
    if (!removeEc) total -= other.size;
  }
  cachePrepared_ = true;
  return true;
}

}  // namespace korimax
