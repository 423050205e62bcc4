#include "platform/disc/DiscFileSystem.h"

#include "platform/FileCopy.h"
#include "platform/RegularFile.h"
#include "platform/disc/DiscImage.h"
#include "platform/text/Text.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <sys/statvfs.h>
#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace korimax {

namespace fs = std::filesystem;

struct ImageHit {
  std::string path;  // stored names joined with "/"; empty for the root
  ImageEntry entry;
};

namespace {

// Positions of a listing's entries by name without regard to case, in
// listing order: a lookup without wildcards is one probe, not a pass over
// the folder.
using NameIndex = QHash<QString, std::vector<std::size_t>>;

// The key of a name without regard to case: each code point folded as
// QString::compare(..., Qt::CaseInsensitive) folds it. Names that compare
// equal share a key; each hit is compared again.
QString FoldedName(const QString& name) {
  QList<uint> points = name.toUcs4();
  for (uint& c : points) c = QChar::toCaseFolded(c);
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

template <typename E>
struct Listing {
  std::shared_ptr<const std::vector<E>> entries;  // in listing order
  NameIndex byName;
};

template <typename E>
std::shared_ptr<const Listing<E>> Indexed(std::shared_ptr<const std::vector<E>> entries) {
  auto listing = std::make_shared<Listing<E>>();
  listing->byName.reserve(static_cast<qsizetype>(entries->size()));
  for (std::size_t i = 0; i < entries->size(); ++i)
    listing->byName[FoldedName((*entries)[i].name)].push_back(i);
  listing->entries = std::move(entries);
  return listing;
}

}  // namespace

// Listings of folders that do not change while the file system lives, each
// read, sorted and indexed once. Bounded: past kMaxEntries entries in all,
// the kept ones are dropped and read again as they are needed.
// Measured by bench_DiscCheck (docs/PERFORMANCE.md).
struct FolderListings {
  static constexpr std::size_t kMaxEntries = std::size_t{1} << 20;

  std::shared_ptr<const Listing<NamedEntry>> Host(const std::filesystem::path& folder);
  std::shared_ptr<const Listing<ImageEntry>> Image(const DiscImage& image, const std::string& folder);
  void ClearHost() {
    const std::lock_guard lock(mutex);
    host.clear();
  }

  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const Listing<NamedEntry>>> host;
  std::unordered_map<std::string, std::shared_ptr<const Listing<ImageEntry>>> image;
  std::size_t entries = 0;

 private:
  template <typename Map, typename L>
  void Keep(Map& map, const std::string& key, const L& listing) {
    const std::lock_guard lock(mutex);
    if (entries + listing->entries->size() > kMaxEntries) {
      host.clear();
      image.clear();
      entries = 0;
    }
    if (map.emplace(key, listing).second) entries += listing->entries->size();
  }
};

namespace {

const QChar kBackslash = QLatin1Char('\\');
const QChar kHostDrive = QLatin1Char('Z');

bool IsDriveLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

QString DriveRoot(QChar drive) { return QString(drive) + QStringLiteral(":\\"); }

// A Windows name never holds a "/" (it would be a host separator here) or a
// NUL, and "." and ".." are resolved before any name reaches the host.
bool IsValidComponent(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name != QStringLiteral(".") &&
         name != QStringLiteral("..");
}

QString DecodeHostName(const std::string& raw) { return DecodeDiscName(raw); }

std::string EncodeHostName(const QString& name) { return name.toStdString(); }

bool HasWildcards(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// * and ? on case-folded texts; "*.*" matches every name, as on Windows.
bool WildcardMatch(const QString& pattern, const QString& name) {
  const QString p = pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern.toCaseFolded();
  const QString n = name.toCaseFolded();
  qsizetype pi = 0, ni = 0, starP = -1, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == QLatin1Char('?') || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == QLatin1Char('*')) {
      starP = pi++;
      starN = ni;
    } else if (starP >= 0) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == QLatin1Char('*')) ++pi;
  return pi == p.size();
}

using Entry = NamedEntry;

// The entries of a host folder, in listing order.
std::vector<Entry> ListFolder(const fs::path& folder) {
  std::vector<Entry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string raw = it->path().filename().string();
    entries.push_back({raw, DecodeHostName(raw)});
  }
  std::sort(entries.begin(), entries.end(), ListsBefore);
  return entries;
}

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool IsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Calls visit on each entry whose name equals `name` without regard to case,
// in listing order, until it returns true; through the index when there is one.
template <typename E, typename Visit>
void ForEachNamed(const std::vector<E>& entries, const NameIndex* index, const QString& name, Visit visit) {
  auto same = [&](const E& e) { return QString::compare(e.name, name, Qt::CaseInsensitive) == 0; };
  if (index == nullptr) {
    for (const E& e : entries)
      if (same(e) && visit(e)) return;
    return;
  }
  const auto found = index->constFind(FoldedName(name));
  if (found == index->constEnd()) return;
  for (const std::size_t i : *found)
    if (same(entries[i]) && visit(entries[i])) return;
}

// The host name in a folder that a Windows name stands for: the exact name
// first, else the first that matches without regard to case (in the kept
// listing when there is one).
std::optional<std::string> FindEntry(const fs::path& folder, const QString& name, FolderListings* kept) {
  const std::string exact = EncodeHostName(name);
  if (Exists(folder / exact)) return exact;
  std::optional<std::string> found;
  auto first = [&](const Entry& e) {
    found = e.raw;
    return true;
  };
  if (kept != nullptr) {
    const auto listing = kept->Host(folder);
    ForEachNamed(*listing->entries, &listing->byName, name, first);
  } else {
    ForEachNamed(ListFolder(folder), nullptr, name, first);
  }
  return found;
}

// Splits a full Windows path ("X:\a\b") into its drive and components.
QStringList Components(const QString& full) { return full.mid(3).split(kBackslash, Qt::SkipEmptyParts); }

QString JoinFull(QChar drive, const QStringList& parts) { return DriveRoot(drive) + parts.join(kBackslash); }

struct Walked {
  fs::path host;  // the entry, or the deepest existing folder joined with the rest
  bool found;     // every component names an existing entry
};

// Walks a full Windows path down from its drive's host folder, component by
// component. nullopt when the drive is not mapped or a name is not valid.
std::optional<Walked> Walk(const DriveLayout& layout, const QString& full, FolderListings* kept) {
  if (full.isEmpty()) return std::nullopt;
  const QChar drive = full.at(0);
  fs::path host;
  if (drive == layout.discDrive)
    host = layout.discFolder;
  else if (drive == kHostDrive)
    host = "/";
  else
    return std::nullopt;

  const QStringList parts = Components(full);
  for (const QString& part : parts) {
    if (!IsValidComponent(part)) return std::nullopt;
  }
  qsizetype i = 0;
  for (; i < parts.size() && IsFolder(host); ++i) {
    const auto found = FindEntry(host, parts.at(i), kept);
    if (!found) break;
    host /= *found;
  }
  const bool found = i == parts.size() && Exists(host);
  for (; i < parts.size(); ++i) host /= EncodeHostName(parts.at(i));
  return Walked{host, found};
}

// The entry of a folder's listing that a Windows name stands for, among the
// eligible ones: the exact name first, else the first that matches without
// regard to case.
template <typename E, typename Eligible>
const E* FindListed(const std::vector<E>& entries, const NameIndex* index, const QString& name,
                    Eligible eligible) {
  const E* caseless = nullptr;
  const E* exact = nullptr;
  ForEachNamed(entries, index, name, [&](const E& e) {
    if (!eligible(e)) return false;
    if (e.name == name) {
      exact = &e;
      return true;
    }
    if (caseless == nullptr) caseless = &e;
    return false;
  });
  return exact != nullptr ? exact : caseless;
}

// Dir's answer from a folder's listing: without wildcards the exact name
// first, else the first in listing order.
template <typename E, typename Eligible>
QString FirstMatch(const std::vector<E>& entries, const NameIndex* index, const QString& pattern,
                   Eligible eligible) {
  if (!HasWildcards(pattern)) {
    const E* found = FindListed(entries, index, pattern, eligible);
    return found != nullptr ? found->name : QString();
  }
  for (const E& e : entries) {
    if (WildcardMatch(pattern, e.name) && eligible(e)) return e.name;
  }
  return QString();
}

// The existing entry of an image behind the components of a full path.
std::optional<ImageHit> FindOnImage(const DiscImage& image, FolderListings& kept, const QStringList& parts) {
  ImageHit hit;
  hit.entry.folder = true;  // the root
  for (const QString& part : parts) {
    if (!IsValidComponent(part) || !hit.entry.folder) return std::nullopt;
    const auto listing = kept.Image(image, hit.path);
    if (!listing) return std::nullopt;
    const ImageEntry* found =
        FindListed(*listing->entries, &listing->byName, part, [](const ImageEntry&) { return true; });
    if (found == nullptr) return std::nullopt;
    hit.path = hit.path.empty() ? found->raw : hit.path + "/" + found->raw;
    hit.entry = *found;
  }
  return hit;
}

}  // namespace

std::shared_ptr<const Listing<NamedEntry>> FolderListings::Host(const fs::path& folder) {
  const std::string key = folder.string();
  {
    const std::lock_guard lock(mutex);
    if (const auto it = host.find(key); it != host.end()) return it->second;
  }
  auto listing = Indexed(std::make_shared<const std::vector<Entry>>(ListFolder(folder)));
  Keep(host, key, listing);
  return listing;
}

std::shared_ptr<const Listing<ImageEntry>> FolderListings::Image(const DiscImage& disc,
                                                                 const std::string& folder) {
  {
    const std::lock_guard lock(mutex);
    if (const auto it = image.find(folder); it != image.end()) return it->second;
  }
  auto entries = disc.List(folder);
  if (!entries) return nullptr;
  auto listing = Indexed(std::move(entries));
  Keep(image, folder, listing);
  return listing;
}

DiscFileSystem::DiscFileSystem(DriveLayout layout, std::shared_ptr<const DiscImage> image)
    : layout_(std::move(layout)), image_(std::move(image)), listings_(std::make_shared<FolderListings>()) {
  layout_.discDrive = layout_.discDrive.toUpper();
  currentDrive_ = layout_.discDrive;
  currentFolders_.insert(layout_.discDrive, DriveRoot(layout_.discDrive));
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  QStringList parts;
  if (!ec) {
    for (const fs::path& part : cwd.relative_path()) {
      if (!part.empty()) parts << DecodeHostName(part.string());
    }
  }
  if (layout_.discDrive != kHostDrive) currentFolders_.insert(kHostDrive, JoinFull(kHostDrive, parts));
}

DiscFileSystem::~DiscFileSystem() = default;

QString DiscFileSystem::ProgramFolder() const { return DriveRoot(layout_.discDrive); }

QString DiscFileSystem::WindowsDirectory() const {
  const QString desktop = DesktopDirectory();
  return desktop.left(1) + QStringLiteral(":\\WINDOWS");
}

QString DiscFileSystem::DesktopDirectory() const { return WindowsPathOf(layout_.desktopFolder); }

QString DiscFileSystem::FullPath(const QString& given) const {
  if (given.isEmpty()) return QString();
  // Windows takes "/" for "\" as well.
  QString path = given;
  path.replace(QLatin1Char('/'), kBackslash);
  QChar drive = currentDrive_;
  QString rest = path;
  if (path.size() >= 2 && path.at(1) == QLatin1Char(':')) {
    if (!IsDriveLetter(path.at(0))) return QString();
    drive = path.at(0).toUpper();
    rest = path.mid(2);
  }
  if (!currentFolders_.contains(drive)) return QString();

  QStringList parts;
  if (!rest.startsWith(kBackslash)) parts = Components(currentFolders_.value(drive));
  for (QString part : rest.split(kBackslash, Qt::SkipEmptyParts)) {
    // As Windows does, a name loses its trailing blanks and dots ("setup.exe "
    // is setup.exe, "trail " is trail); a wildcard pattern keeps them ("*."
    // matches names without an extension).
    if (part != QStringLiteral(".") && part != QStringLiteral("..") && !HasWildcards(part)) {
      qsizetype end = part.size();
      while (end > 0 && (part.at(end - 1) == QLatin1Char(' ') || part.at(end - 1) == QLatin1Char('.'))) --end;
      part.truncate(end);
      if (part.isEmpty()) continue;
    }
    if (part == QStringLiteral(".")) continue;
    if (part == QStringLiteral("..")) {
      if (!parts.isEmpty()) parts.removeLast();  // ".." at a root stays there
      continue;
    }
    parts << part;
  }
  return JoinFull(drive, parts);
}

QString DiscFileSystem::WindowsPathOf(const fs::path& hostPath) const {
  const fs::path path = fs::absolute(hostPath).lexically_normal();
  const fs::path disc = fs::absolute(layout_.discFolder).lexically_normal();
  QChar drive = kHostDrive;
  fs::path rel = path.relative_path();
  const fs::path fromDisc = path.lexically_relative(disc);
  if (!fromDisc.empty() && *fromDisc.begin() != "..") {
    drive = layout_.discDrive;
    rel = fromDisc;
  }
  QStringList parts;
  for (const fs::path& part : rel) {
    const std::string s = part.string();
    if (!s.empty() && s != ".") parts << DecodeHostName(s);
  }
  return JoinFull(drive, parts);
}

bool DiscFileSystem::OnImage(const QString& full) const {
  return image_ != nullptr && !full.isEmpty() && full.at(0) == layout_.discDrive;
}

FolderListings* DiscFileSystem::KeptFor(const QString& full) const {
  const bool onDiscFolder = image_ == nullptr && !full.isEmpty() && full.at(0) == layout_.discDrive &&
                            layout_.discDrive != kHostDrive;
  return layout_.keepDiscListings && onDiscFolder ? listings_.get() : nullptr;
}

std::optional<ImageHit> DiscFileSystem::FindImageEntry(const QString& full) const {
  if (!OnImage(full)) return std::nullopt;
  return FindOnImage(*image_, *listings_, Components(full));
}

std::optional<fs::path> DiscFileSystem::DiscFolder(const QString& full) const {
  constexpr qsizetype kMaxKept = 256;
  const std::lock_guard<std::mutex> lock(discFoldersMutex_);
  if (const auto kept = discFolders_.constFind(full); kept != discFolders_.constEnd()) {
    if (IsFolder(*kept)) return *kept;
    discFolders_.erase(kept);
  }
  const auto walked = Walk(layout_, full, KeptFor(full));
  if (!walked || !walked->found || !IsFolder(walked->host)) return std::nullopt;
  if (discFolders_.size() >= kMaxKept) discFolders_.clear();
  discFolders_.insert(full, walked->host);
  return walked->host;
}

fs::path DiscFileSystem::Resolve(const QString& path) const {
  const QString full = FullPath(path);
  if (OnImage(full)) return fs::path();  // nothing of an image is a host file
  // The folders of the disc do not change under the program: a page of
  // thumbnails walks their folder once, not once for every picture.
  const qsizetype cut = full.lastIndexOf(kBackslash);
  if (!full.isEmpty() && full.at(0) == layout_.discDrive && layout_.discDrive != kHostDrive && cut > 2 &&
      cut + 1 < full.size()) {
    const QString leaf = full.mid(cut + 1);
    if (!IsValidComponent(leaf)) return fs::path();
    if (const auto folder = DiscFolder(full.left(cut))) {
      if (const auto found = FindEntry(*folder, leaf, KeptFor(full))) return *folder / *found;
      return *folder / EncodeHostName(leaf);
    }
  }
  const auto walked = Walk(layout_, full, KeptFor(full));
  return walked ? walked->host : fs::path();
}

std::optional<fs::path> DiscFileSystem::ExistingFolder(const QString& full) const {
  if (OnImage(full)) return std::nullopt;
  const auto walked = Walk(layout_, full, KeptFor(full));
  if (!walked || !walked->found || !IsFolder(walked->host)) return std::nullopt;
  return walked->host;
}

QString DiscFileSystem::Dir(const QString& pattern, int attributes) const {
  const QString full = FullPath(pattern);
  if (full.isEmpty()) return QString();
  const bool folders = (attributes & kDirFolders) != 0;
  QStringList parts = Components(full);
  // A path that ends in "\" (or a bare root) searches the folder's entries;
  // a folder other than a root then answers its own entry ".".
  QString namePattern = QStringLiteral("*");
  const bool wholeFolder = pattern.endsWith(kBackslash) || parts.isEmpty();
  if (!wholeFolder) namePattern = parts.takeLast();
  if (!IsValidComponent(namePattern)) return QString();

  if (OnImage(full)) {
    const auto folder = FindOnImage(*image_, *listings_, parts);
    if (!folder || !folder->entry.folder) return QString();
    if (wholeFolder && !parts.isEmpty() && folders) return QStringLiteral(".");
    const auto listing = listings_->Image(*image_, folder->path);
    if (!listing) return QString();
    return FirstMatch(*listing->entries, &listing->byName, namePattern, [&](const ImageEntry& e) {
      return !e.name.startsWith(QLatin1Char('.')) && (!e.folder || folders);
    });
  }

  const auto found = ExistingFolder(JoinFull(full.at(0), parts));
  if (!found) return QString();
  const fs::path folder = *found;
  if (wholeFolder && !parts.isEmpty() && folders) return QStringLiteral(".");

  auto eligible = [&](const Entry& e) {
    if (e.name.startsWith(QLatin1Char('.'))) return false;  // hidden
    const fs::path p = folder / e.raw;
    return IsRegularFile(p) || (folders && IsFolder(p));
  };
  if (FolderListings* kept = KeptFor(full)) {
    const auto listing = kept->Host(folder);
    return FirstMatch(*listing->entries, &listing->byName, namePattern, eligible);
  }
  return FirstMatch(ListFolder(folder), nullptr, namePattern, eligible);
}

bool DiscFileSystem::MakeFolder(const QString& path) {
  const QString full = FullPath(path);
  if (full.isEmpty()) return false;
  QStringList parts = Components(full);
  if (parts.isEmpty()) return false;  // a root exists
  const QString name = parts.takeLast();
  if (!IsValidComponent(name)) return false;
  const auto parent = ExistingFolder(JoinFull(full.at(0), parts));
  if (!parent || FindEntry(*parent, name, nullptr)) return false;
  std::error_code ec;
  const bool made = fs::create_directory(*parent / EncodeHostName(name), ec) && !ec;
  if (made) listings_->ClearHost();  // a kept listing may hold the parent
  return made;
}

bool DiscFileSystem::ChangeFolder(const QString& path) {
  const QString full = FullPath(path);
  if (full.isEmpty()) return false;
  if (OnImage(full)) {
    const auto hit = FindImageEntry(full);
    if (!hit || !hit->entry.folder) return false;
  } else if (!ExistingFolder(full)) {
    return false;
  }
  currentFolders_.insert(full.at(0), full);
  return true;
}

bool DiscFileSystem::ChangeDrive(const QString& drive) {
  if (drive.isEmpty() || !IsDriveLetter(drive.at(0))) return false;
  const QChar letter = drive.at(0).toUpper();
  if (!currentFolders_.contains(letter)) return false;
  currentDrive_ = letter;
  return true;
}

bool DiscFileSystem::CopyFile(const QString& source, const QString& destination) {
  fs::path from = Resolve(source);
  if (const auto hit = FindImageEntry(FullPath(source)); hit && !hit->entry.folder)
    from = image_->CopyOut(hit->path, hit->entry);
  if (from.empty() || !IsRegularFile(from)) return false;
  const QString full = FullPath(destination);
  if (full.isEmpty()) return false;
  QStringList parts = Components(full);
  if (parts.isEmpty()) return false;
  const QString name = parts.takeLast();
  if (!IsValidComponent(name)) return false;
  const auto parent = ExistingFolder(JoinFull(full.at(0), parts));
  if (!parent) return false;
  const auto existing = FindEntry(*parent, name, nullptr);
  const fs::path to = *parent / (existing ? *existing : EncodeHostName(name));
  if (existing && !IsRegularFile(to)) return false;
  std::error_code ec;
  if (fs::equivalent(from, to, ec)) return true;
  const bool copied = CopyFileAsUser(from, to, ec);
  if (copied && !existing) listings_->ClearHost();  // a kept listing may hold the parent
  return copied;
}

QChar DiscFileSystem::CurrentDrive() const { return currentDrive_; }

QString DiscFileSystem::CurrentFolder() const { return currentFolders_.value(currentDrive_); }

std::optional<QByteArray> DiscFileSystem::ReadFile(const QString& path, std::int64_t maxBytes) const {
  if (const QString full = FullPath(path); OnImage(full)) {
    const auto hit = FindImageEntry(full);
    if (!hit || hit->entry.folder || maxBytes < 0) return std::nullopt;
    return image_->Read(hit->entry, static_cast<std::uint64_t>(maxBytes));
  }
  const fs::path host = Resolve(path);
  if (host.empty()) return std::nullopt;
  const auto file = RegularFile::Open(host, maxBytes);
  if (!file) return std::nullopt;
  return file->ReadAll();
}

QString DiscFileSystem::WhyUnreadable(const QString& path) const {
  if (const QString full = FullPath(path); OnImage(full)) {
    const auto hit = FindImageEntry(full);
    return hit && !hit->entry.folder ? hit->entry.unreadable : QString();
  }
  return {};
}

std::int64_t DiscFileSystem::FileLength(const QString& path) const {
  if (const QString full = FullPath(path); OnImage(full)) {
    const auto hit = FindImageEntry(full);
    return hit && !hit->entry.folder ? static_cast<std::int64_t>(hit->entry.size) : -1;
  }
  const fs::path host = Resolve(path);
  if (host.empty() || !IsRegularFile(host)) return -1;
  std::error_code ec;
  const auto size = fs::file_size(host, ec);
  return ec ? -1 : static_cast<std::int64_t>(size);
}

fs::path DiscFileSystem::HostPath(const QString& path, HostUse use) const {
  // An entry of an image is handed on as its copy in the cache.
  if (const QString full = FullPath(path); OnImage(full)) {
    const auto hit = use == HostUse::Read ? FindImageEntry(full) : std::nullopt;
    return hit ? image_->CopyOut(hit->path, hit->entry) : fs::path();
  }
  return Resolve(path);
}

std::optional<FolderCopy> DiscFileSystem::FolderCopyOf(const QString& path) const {
  const QString full = FullPath(path);
  const auto hit = FindImageEntry(full);
  if (!hit || !hit->entry.folder) return std::nullopt;
  FolderCopy copy;
  std::error_code ec;
  const fs::path folder = hit->path.empty() ? image_->CacheFolder() : image_->CacheFolder() / hit->path;
  // Links above the cache resolved, so that whoever waits for the folder
  // names it as the copy does.
  copy.hostFolder = fs::weakly_canonical(folder, ec);
  if (ec) copy.hostFolder = folder;
  copy.shown = ShownPath(full);
  copy.make = [image = image_, hit = *hit](const FolderCopy::Progress& progress) {
    const ImageCopy made = image->CopyOut(hit.path, hit.entry, progress);
    return FolderCopy::Outcome{!made.copy.empty(), made.cancelled, made.problem};
  };
  return copy;
}

fs::path DiscFileSystem::InPlacePath(const QString& path) const {
  const fs::path host = Resolve(path);  // empty on an image
  return !host.empty() && IsRegularFile(host) ? host : fs::path();
}

QString DiscFileSystem::ShownPath(const QString& path) const {
  const QString full = FullPath(path);
  if (!OnImage(full)) return FileSystem::ShownPath(path);
  // "Q:\FREE\NET\clock.lzh": the part after the drive's root.
  QString inside = full.mid(3);
  inside.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString image = QString::fromStdString(layout_.discFolder.string());
  return inside.isEmpty() ? image : image + QLatin1Char('/') + inside;
}

std::int64_t DiscFileSystem::DiscBytes() const {
  if (image_) {
    std::error_code error;
    const auto size = fs::file_size(layout_.discFolder, error);
    return error ? 0 : static_cast<std::int64_t>(size);
  }
  struct statvfs vfs {};
  if (statvfs(layout_.discFolder.c_str(), &vfs) != 0) return 0;
  return static_cast<std::int64_t>(vfs.f_blocks) * static_cast<std::int64_t>(vfs.f_frsize);
}

}  // namespace korimax
