#include "platform/disc/DiscImage.h"

#include "platform/Descriptor.h"
#include "platform/FileCopy.h"
#include "platform/disc/LibIso9660.h"
#include "platform/text/Text.h"

#include <QCryptographicHash>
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

QString DecodeDiscName(const std::string& raw) {
  const QByteArray bytes = QByteArray::fromStdString(raw);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString name = utf8(bytes);
  if (utf8.hasError()) name = DecodeCp932(bytes);
  return name;
}

bool ListsBefore(const NamedEntry& a, const NamedEntry& b) {
  const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a.raw < b.raw;
}

namespace {

constexpr std::uint32_t kBlock = ISO_BLOCKSIZE;
// The longest directory the image reader lists (some 40,000 entries).
constexpr std::uint64_t kMaxDirectoryBytes = 8u << 20;
constexpr std::uint32_t kChunkBlocks = 64;  // 128 KiB per read
constexpr int kMaxDepth = 32;               // folder copies; loops in a hostile image end here

enum class Names { RockRidge, Joliet, Plain };

// A plain or Joliet name's version (";1") and the dot of a name without an
// extension ("README.;1") are not part of the name.
std::string CleanName(std::string name, Names names) {
  if (names == Names::RockRidge) return name;
  const auto semicolon = name.rfind(';');
  if (semicolon != std::string::npos) {
    name.erase(semicolon);
    if (!name.empty() && name.back() == '.') name.pop_back();
  }
  return name;
}

// The library, once DiscImage::Open has loaded it: every reader comes from there.
const LibIso9660& Iso() { return *LoadLibIso9660(); }

bool Usable(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

struct RawEntry {
  std::string name;  // as libcdio gives it
  bool folder;
  std::uint32_t lsn;
  std::uint32_t size;
};

// One libcdio handle: an ISO image file, or a CD image through its cue sheet.
class ImageReader {
 public:
  ~ImageReader() {
    if (iso_ != nullptr) Iso().iso9660_close(iso_);
    if (cdio_ != nullptr) Iso().cdio_destroy(cdio_);
  }

  static std::unique_ptr<ImageReader> Open(const fs::path& image) {
    auto reader = std::unique_ptr<ImageReader>(new ImageReader);
    const std::string path = image.string();
    std::error_code sizeError;
    reader->bytes_ = fs::file_size(image, sizeError);
    std::string suffix = image.extension().string();
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Rock Ridge names live in the primary tree; the Joliet tree is read
    // only when there are none.
    constexpr iso_extension_mask_t kPrimary = ISO_EXTENSION_ALL & ~ISO_EXTENSION_JOLIET;
    if (suffix == ".cue") {
      reader->bytes_ = UINT64_MAX;  // the sheet names the data file; its sectors are read by the driver
      for (const iso_extension_mask_t mask : {kPrimary, iso_extension_mask_t(ISO_EXTENSION_ALL)}) {
        if (reader->cdio_ != nullptr) Iso().cdio_destroy(reader->cdio_);
        reader->cdio_ = Iso().cdio_open(path.c_str(), DRIVER_BINCUE);
        if (reader->cdio_ == nullptr || !Iso().iso9660_fs_read_superblock(reader->cdio_, mask))
          return nullptr;
        reader->names_ = mask == kPrimary ? Names::RockRidge : Names::Joliet;
        if (mask == kPrimary && reader->RootHasRockRidge()) return reader;
      }
    } else {
      for (const iso_extension_mask_t mask : {kPrimary, iso_extension_mask_t(ISO_EXTENSION_ALL)}) {
        if (reader->iso_ != nullptr) Iso().iso9660_close(reader->iso_);
        reader->iso_ = Iso().iso9660_open_ext(path.c_str(), mask);
        // Raw 2352-byte sectors (a .bin, or an .iso ripped so): the reader
        // finds the frame size from the volume descriptor.
        reader->fuzzy_ = reader->iso_ == nullptr;
        if (reader->fuzzy_) reader->iso_ = Iso().iso9660_open_fuzzy_ext(path.c_str(), mask, 20);
        if (reader->iso_ == nullptr) return nullptr;
        reader->names_ = mask == kPrimary ? Names::RockRidge : Names::Joliet;
        if (mask == kPrimary && reader->RootHasRockRidge()) return reader;
      }
    }
    const bool joliet = reader->iso_ != nullptr ? Iso().iso9660_ifs_get_joliet_level(reader->iso_) > 0
                                                : Iso().cdio_get_joliet_level(reader->cdio_) > 0;
    reader->names_ = joliet ? Names::Joliet : Names::Plain;
    return reader;
  }

  Names names() const { return names_; }

  // Whether a file's extent can lie within the image at all: an entry that
  // claims more than the image holds fails before anything is read or copied.
  bool Holds(const ImageEntry& file) const { return std::uint64_t{file.lsn} * kBlock + file.size <= bytes_; }

  // Whether a folder's directory can be read at all: libcdio allocates and
  // reads the whole length its record claims, so a hostile image could ask
  // for gigabytes. No CD directory comes near the limit.
  bool PlausibleFolder(std::uint32_t lsn, std::uint64_t size) const {
    return size <= kMaxDirectoryBytes && std::uint64_t{lsn} * kBlock + size <= bytes_;
  }

  // The entries of a folder at a libcdio path ("/", "/A/B"); nullopt when it
  // cannot be listed. Folders below it whose directory could not be read
  // sanely are not listed.
  std::optional<std::vector<RawEntry>> Readdir(const std::string& path) const {
    CdioList_t* list = ListRaw(path);
    if (list == nullptr) return std::nullopt;
    std::vector<RawEntry> entries;
    CdioListNode_t* node;
    for (node = Iso()._cdio_list_begin(list); node != nullptr; node = Iso()._cdio_list_node_next(node)) {
      const auto* stat = static_cast<const iso9660_stat_t*>(Iso()._cdio_list_node_data(node));
      const bool folder = stat->type == iso9660_stat_s::_STAT_DIR;
      if (folder && !PlausibleFolder(static_cast<std::uint32_t>(stat->lsn), stat->size)) continue;
      entries.push_back({stat->filename, stat->type == iso9660_stat_s::_STAT_DIR,
                         static_cast<std::uint32_t>(stat->lsn), stat->size});
    }
    Iso().iso9660_filelist_free(list);
    return entries;
  }

  bool ReadBlocks(std::uint32_t lsn, std::uint32_t blocks, char* buffer) const {
    if (std::uint64_t{lsn} + blocks > std::uint64_t{INT32_MAX}) return false;
    if (iso_ != nullptr) {
      // The library reads runs of sectors as if they were 2048 bytes apart;
      // sectors of an image with other frames are read one at a time.
      const std::uint32_t run = fuzzy_ ? 1 : blocks;
      for (std::uint32_t done = 0; done < blocks; done += run) {
        const long got = Iso().iso9660_iso_seek_read(iso_, buffer + std::size_t{done} * kBlock,
                                                     static_cast<lsn_t>(lsn + done), run);
        if (got != static_cast<long>(run) * kBlock) return false;
      }
      return true;
    }
    return Iso().cdio_read_data_sectors(cdio_, buffer, static_cast<lsn_t>(lsn), kBlock, blocks) ==
           DRIVER_OP_SUCCESS;
  }

 private:
  ImageReader() = default;

  // libcdio's listing of a folder; the root's own record is checked first
  // (a folder below is checked when its parent is listed).
  CdioList_t* ListRaw(const std::string& path) const {
    if (path == "/") {
      iso9660_stat_t* root =
          iso_ != nullptr ? Iso().iso9660_ifs_stat(iso_, "/") : Iso().iso9660_fs_stat(cdio_, "/");
      if (root == nullptr) return nullptr;
      const bool plausible = PlausibleFolder(static_cast<std::uint32_t>(root->lsn), root->size);
      Iso().iso9660_stat_free(root);
      if (!plausible) return nullptr;
    }
    return iso_ != nullptr ? Iso().iso9660_ifs_readdir(iso_, path.c_str())
                           : Iso().iso9660_fs_readdir(cdio_, path.c_str());
  }

  bool RootHasRockRidge() const {
    CdioList_t* list = ListRaw("/");
    if (list == nullptr) return false;
    bool rock = false;
    CdioListNode_t* node;
    for (node = Iso()._cdio_list_begin(list); node != nullptr; node = Iso()._cdio_list_node_next(node)) {
      const auto* stat = static_cast<const iso9660_stat_t*>(Iso()._cdio_list_node_data(node));
      if (stat->rr.b3_rock == yep) rock = true;
    }
    Iso().iso9660_filelist_free(list);
    return rock;
  }

  iso9660_t* iso_ = nullptr;
  CdIo_t* cdio_ = nullptr;
  bool fuzzy_ = false;       // found by scanning: frames may be 2352 bytes
  std::uint64_t bytes_ = 0;  // length of the image file
  Names names_ = Names::Plain;
};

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
  return timespec{946684800 + static_cast<time_t>(file.lsn), static_cast<long>(file.size % 1000000000)};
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

std::shared_ptr<DiscImage> DiscImage::Open(const fs::path& image, const fs::path& cacheRoot) {
  // The library's own warnings about an image are not the reader's business;
  // what cannot be read is answered as a missing file.
  if (LoadLibIso9660() == nullptr) return nullptr;
  static const bool quiet = [] {
    Iso().cdio_log_set_handler([](cdio_log_level_t, const char*) {});
    return true;
  }();
  (void)quiet;
  std::error_code ec;
  if (!fs::is_regular_file(image, ec)) return nullptr;
  auto reader = ImageReader::Open(image);
  if (!reader) return nullptr;
  auto opened =
      std::shared_ptr<DiscImage>(new DiscImage(std::move(reader), cacheRoot, cacheRoot / ImageId(image)));
  if (!opened->List("")) return nullptr;
  return opened;
}

DiscImage::DiscImage(std::unique_ptr<ImageReader> reader, fs::path cacheRoot, fs::path cacheFolder)
    : reader_(std::move(reader)), cacheRoot_(std::move(cacheRoot)), cacheFolder_(std::move(cacheFolder)) {}

DiscImage::~DiscImage() = default;

std::shared_ptr<const std::vector<ImageEntry>> DiscImage::List(const std::string& folder) const {
  std::lock_guard lock(mutex_);
  if (const auto it = folders_.find(folder); it != folders_.end()) return it->second;

  // The libcdio path of the folder ("/A/B"): its parent's entry gives the
  // name as stored.
  std::string source;
  if (!folder.empty()) {
    const auto slash = folder.rfind('/');
    const std::string parentPath = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    const auto parent = List(parentPath);
    if (!parent) return nullptr;
    const auto entry = std::find_if(parent->begin(), parent->end(),
                                    [&](const ImageEntry& e) { return e.folder && e.raw == name; });
    if (entry == parent->end()) return nullptr;
    source = sources_.at(parentPath) + "/" + entry->source;
  }
  const auto raw = reader_->Readdir(source.empty() ? std::string("/") : source);
  if (!raw) return nullptr;
  auto entries = std::make_shared<std::vector<ImageEntry>>();
  for (const RawEntry& r : *raw) {
    std::string name = r.folder ? r.name : CleanName(r.name, reader_->names());
    if (!Usable(name)) continue;
    ImageEntry e;
    e.name = DecodeDiscName(name);
    e.raw = std::move(name);
    e.source = r.name;
    e.folder = r.folder;
    e.lsn = r.lsn;
    e.size = r.folder ? 0 : r.size;
    entries->push_back(std::move(e));
  }
  std::stable_sort(entries->begin(), entries->end(), ListsBefore);
  folders_.emplace(folder, entries);
  sources_.emplace(folder, source);
  return entries;
}

std::optional<QByteArray> DiscImage::Read(const ImageEntry& file, std::uint64_t maxBytes) const {
  if (file.folder || file.size > maxBytes || !reader_->Holds(file)) return std::nullopt;
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>((std::uint64_t{file.size} + kBlock - 1) / kBlock * kBlock));
  std::lock_guard lock(mutex_);
  std::uint32_t done = 0;
  const std::uint32_t blocks = static_cast<std::uint32_t>(bytes.size() / kBlock);
  while (done < blocks) {
    const std::uint32_t n = std::min(kChunkBlocks, blocks - done);
    if (!reader_->ReadBlocks(file.lsn + done, n, bytes.data() + std::size_t{done} * kBlock))
      return std::nullopt;
    done += n;
  }
  bytes.truncate(file.size);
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

bool DiscImage::CopyFileOut(const ImageEntry& file, const fs::path& to) const {
  std::error_code ec;
  const auto status = fs::symlink_status(to, ec);
  if (IsWholeCopy(to, file)) return true;
  if (fs::exists(status) && !fs::is_regular_file(status)) return false;
  if (!reader_->Holds(file)) return false;

  static std::atomic<unsigned> counter{0};
  const fs::path temp = to.parent_path() / ("." + to.filename().string() + ".part-" +
                                            std::to_string(::getpid()) + "-" + std::to_string(counter++));
  Descriptor out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!out.valid()) return false;
  std::vector<char> buffer(std::size_t{kChunkBlocks} * kBlock);
  bool ok = true;
  std::uint64_t left = file.size;
  std::uint32_t lsn = file.lsn;
  while (ok && left > 0) {
    const std::uint32_t blocks =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(kChunkBlocks, (left + kBlock - 1) / kBlock));
    ok = reader_->ReadBlocks(lsn, blocks, buffer.data());
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(left, std::uint64_t{blocks} * kBlock));
    ok = ok && WriteAll(out.get(), buffer.data(), n);
    left -= n;
    lsn += blocks;
  }
  // Copies are read-only, as the disc is: a program handed one cannot change
  // what the next one is handed.
  ok = ::fchmod(out.get(), 0444) == 0 && ok;
  ok = ok && StampCopy(out.get(), file);
  ok = out.Close() == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), to.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool DiscImage::CopyFolderOut(const std::string& path, const fs::path& to, int depth,
                              std::uint64_t* budget) const {
  if (depth > kMaxDepth) return false;
  const auto entries = List(path);
  if (!entries || !MakePrivateFolders(cacheRoot_.parent_path(), to)) return false;
  for (const ImageEntry& e : *entries) {
    const std::string below = path.empty() ? e.raw : path + "/" + e.raw;
    if (e.folder) {
      if (!CopyFolderOut(below, to / e.raw, depth + 1, budget)) return false;
      continue;
    }
    if (e.size > *budget) return false;
    *budget -= e.size;
    if (!CopyFileOut(e, to / e.raw)) return false;
  }
  return true;
}

fs::path DiscImage::CopyOut(const std::string& path, const ImageEntry& entry) const {
  std::lock_guard lock(mutex_);
  if (!PrepareCache()) return {};
  const fs::path to = path.empty() ? cacheFolder_ : cacheFolder_ / path;
  if (entry.folder || path.empty()) {
    std::uint64_t budget = kCacheLimit;
    return CopyFolderOut(path, to, 0, &budget) ? to : fs::path();
  }
  if (!MakePrivateFolders(cacheRoot_.parent_path(), to.parent_path())) return {};
  return CopyFileOut(entry, to) ? to : fs::path();
}

}  // namespace korimax
