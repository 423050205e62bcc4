// Copies out of a disc image into the user's cache: each directory and each
// file's data once per image, bounded in depth, entries and bytes, with
// progress and cancel.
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

namespace {

// Where an extent or a file's extents are: the key that tells data met again.
std::string PlaceOf(const std::vector<IsoExtent>& extents) {
  // An extent at sector 20 with 2048 bytes gives "20:2048,"; a file in several extents gives them
  // in order, so two files match when all their extents agree.
  std::string key;
  for (const IsoExtent& e : extents) key += std::to_string(e.sector) + ':' + std::to_string(e.bytes) + ',';
  return key;
}

}  // namespace

// One exists for each CopyOut call and is handed down by reference through the recursion. It
// belongs to the copying thread, so it needs no lock, and it records what Undo has to take back.
struct DiscImage::CopyWalk {
  explicit CopyWalk(const CopyProgress& p) : progress(p) {}
  const CopyProgress& progress;
  std::vector<std::string> ancestors;  // the places of the folders being copied, outermost first
  std::vector<fs::path> made;          // made by this copy, in the order made
  std::vector<std::string> counted;    // paths this copy counted
  std::vector<std::string> folderPlaces, filePlaces;  // places this copy was the first to meet
  // Finished files only; Go adds what the file being written has so far.
  std::uint64_t bytes = 0;
  int files = 0;
  QString firstLeftOut;
  int leftOut = 0;
  QString stop;  // why the copy stopped
  bool cancelled = false;

  // Leaving an entry out does not stop the copy: the first reason is kept as text, later ones are
  // just counted.
  void LeaveOut(const QString& why) {
    if (leftOut++ == 0) firstLeftOut = why;
  }
  bool Go(std::uint64_t inFile, std::uint64_t total) {
    // After a cancel the callback is not asked again. An empty callback cannot cancel.
    if (!cancelled && progress && !progress(std::int64_t(bytes + inFile), std::int64_t(total)))
      cancelled = true;
    return !cancelled;
  }
};

std::uint64_t DiscImage::Bytes() const { return reader_->source().Sectors() * kSectorBytes; }

IsoExtent DiscImage::RootDirectory() const { return reader_->volume().Root().extents.front(); }

// Counts a path against the image's entry bound, once per image.
bool DiscImage::Counted(const std::string& path, CopyWalk& walk) const {
  std::lock_guard lock(copyMutex_);
  // A path counted by an earlier copy passes even when the bound is reached, so repeating a copy
  // uses up nothing.
  if (counted_.contains(path)) return true;
  if (counted_.size() >= std::size_t{kMaxCopyEntries}) {
    walk.stop = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "イメージのファイルが多すぎます（%1 個まで）"))
                    .arg(kMaxCopyEntries);
    return false;
  }
  counted_.insert(path);
  walk.counted.push_back(path);
  return true;
}

bool DiscImage::CopyFileOut(const ImageEntry& file, const fs::path& to, CopyWalk& walk) const {
  std::error_code ec;
  const auto status = fs::symlink_status(to, ec);
  // Tested before any bytes are reserved, so a copy that is already whole costs nothing of the
  // limit.
  if (IsWholeCopy(to, file)) return true;
  // The status is that of the name itself, not of a link's target: a symbolic link or a folder in
  // the way is refused. A regular file that is not a whole copy may stay, since the rename below
  // replaces it when there is data to write.
  if (fs::exists(status) && !fs::is_regular_file(status)) return false;
  if (!reader_->Holds(file)) return false;
  // The bytes written for one image stay below its size.
  const std::uint64_t limit = std::min(Bytes(), kCacheLimit);
  {
    std::lock_guard lock(copyMutex_);
    // Check and reservation happen under one lock, before the first write, so two threads cannot
    // both take the last free bytes. With a limit of 700 MB and 690 MB taken, a 20 MB file would
    // make 710 MB and stops the copy.
    if (copiedBytes_ + file.size > limit) {
      walk.stop =
          QStringLiteral(QT_TRANSLATE_NOOP("korimax", "コピーがイメージの大きさを超えます（%1 バイトまで）"))
              .arg(limit);
      return false;
    }
    copiedBytes_ += file.size;
  }
  // An empty file cannot be caught half-written: it is made in place.
  if (file.size == 0) {
    // O_EXCL makes the open fail when the name exists, so nothing already there is written to.
    Descriptor empty(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0444));
    if (!empty.valid() || !StampCopy(empty.get(), file) || empty.Close() != 0) return false;
    walk.made.push_back(to);
    return true;
  }

  static std::atomic<unsigned> counter{0};
  // The process id and the counter keep the names of parallel copies apart, as in
  // ".A.DAT.part-1234-0". The temporary lies in the target's own folder so that the rename stays
  // within one file system.
  const fs::path temp = to.parent_path() / ("." + to.filename().string() + ".part-" +
                                            std::to_string(::getpid()) + "-" + std::to_string(counter++));
  Descriptor out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  bool ok = out.valid();
  std::uint64_t written = 0;
  ok = ok && ReadChunks(*reader_, file, [&](const char* data, std::size_t n) {
         written += n;
         return WriteAll(out.get(), data, n) && walk.Go(written, limit);
       });
  // Copies are read-only, as the disc is: a program handed one cannot change
  // what the next one is handed.
  ok = out.valid() && ::fchmod(out.get(), 0444) == 0 && ok;
  // The stamp is set before the rename, so a file under its final name already carries it.
  ok = ok && StampCopy(out.get(), file);
  // Closed even after an earlier failure, and a write error that shows up at the close counts as
  // one too.
  ok = out.valid() && out.Close() == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), to.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    std::lock_guard lock(copyMutex_);
    // Gives back the reservation made above; walk.bytes has not grown yet, so Undo will not
    // subtract this file a second time.
    copiedBytes_ -= file.size;
    return false;
  }
  walk.bytes += file.size;
  walk.made.push_back(to);
  return true;
}

// One file of a copy: false when the copy stops.
bool DiscImage::CopyEntry(const std::string& path, const ImageEntry& file, const fs::path& to,
                          CopyWalk& walk) const {
  // An entry that cannot be read is noted and answered with true, so the rest of its folder is
  // still copied. This and the next test come before Counted, so such entries do not use up the
  // entry bound.
  if (!file.unreadable.isEmpty()) {
    walk.LeaveOut(DecodeDiscPath(path) + QStringLiteral(": ") + file.unreadable);
    return true;
  }
  if (!reader_->Holds(file)) {
    walk.LeaveOut(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ファイルがイメージの終わりを越えています: %1"))
                      .arg(DecodeDiscPath(path)));
    return true;
  }
  if (!Counted(path, walk)) return false;
  // A file that shares its data with one copied before becomes a link to
  // that copy: the data is written once.
  std::string first;
  // Empty files have no data to share and are made one by one.
  if (file.size > 0) {
    std::lock_guard lock(copyMutex_);
    // The first path to claim a place keeps it. If A.DAT and B.DAT both lie at "300:4096,", B.DAT
    // finds A.DAT here and is linked to it; A.DAT copied again finds itself and takes the ordinary
    // way.
    const auto [at, inserted] = fileAt_.emplace(PlaceOf(file.extents), path);
    if (inserted) walk.filePlaces.push_back(at->first);
    if (at->second != path) first = at->second;
  }
  if (!first.empty()) {
    walk.LeaveOut(QStringLiteral(QT_TRANSLATE_NOOP(
                                     "korimax", "ファイルが別のファイルとデータを共有しています: %1（%2）"))
                      .arg(DecodeDiscPath(path), DecodeDiscPath(first)));
    std::error_code ec;
    const fs::path earlier = cacheFolder_ / first;
    if (fs::exists(fs::symlink_status(to, ec))) return true;
    // The earlier copy must still be there at full length. If it is not, or the link fails, the
    // data is written out as for any other file.
    if (fs::is_regular_file(fs::symlink_status(earlier, ec)) && fs::file_size(earlier, ec) == file.size &&
        ::link(earlier.c_str(), to.c_str()) == 0) {
      walk.made.push_back(to);
      ++walk.files;
      return true;
    }
  }
  if (!CopyFileOut(file, to, walk)) {
    // The general reason is given only when no bound has set its own and the user did not cancel.
    if (walk.stop.isEmpty() && !walk.cancelled)
      walk.stop = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "キャッシュにコピーできません: %1"))
                      .arg(DecodeDiscPath(path));
    return false;
  }
  ++walk.files;
  // The total is the upper bound for the image, not the sum of this copy's files, so progress can
  // end well below it.
  return walk.Go(0, std::min(Bytes(), kCacheLimit));
}

bool DiscImage::CopyFolderOut(const std::string& path, const IsoExtent& directory, const fs::path& to,
                              int depth, CopyWalk& walk) const {
  const std::string place = PlaceOf({directory});
  // Looked up before folderAt_, where the ancestor is entered as well: a loop would otherwise be
  // reported as a shared folder.
  if (std::find(walk.ancestors.begin(), walk.ancestors.end(), place) != walk.ancestors.end()) {
    walk.LeaveOut(
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "フォルダが上のフォルダを指しています（ループ）: %1"))
            .arg(DecodeDiscPath(path)));
    return true;
  }
  {
    std::lock_guard lock(copyMutex_);
    // The claim outlasts this copy. The same path may come again, but a second path to the same
    // directory is left out with everything below it.
    const auto [at, inserted] = folderAt_.emplace(place, path);
    if (inserted) walk.folderPlaces.push_back(place);
    if (at->second != path) {
      walk.LeaveOut(QStringLiteral(QT_TRANSLATE_NOOP(
                                       "korimax", "フォルダが別のフォルダと同じ場所を指しています: %1（%2）"))
                        .arg(DecodeDiscPath(path), DecodeDiscPath(at->second)));
      return true;
    }
  }
  // The copy's top folder has depth 0, so 32 levels below it are allowed. Unlike a loop, going
  // deeper ends the whole copy.
  if (depth > kMaxCopyDepth) {
    walk.stop = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "フォルダが深すぎます（%1 階層まで）: %2"))
                    .arg(kMaxCopyDepth)
                    .arg(DecodeDiscPath(path));
    return false;
  }
  if (!path.empty() && !Counted(path, walk)) return false;
  const auto entries = List(path);
  std::error_code ec;
  // Asked before the folder is made: Undo must remove just the folders this copy created.
  const bool existed = fs::is_directory(fs::symlink_status(to, ec));
  if (!entries || !MakePrivateFolders(cacheRoot_.parent_path(), to)) {
    walk.stop = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "キャッシュにコピーできません: %1"))
                    .arg(DecodeDiscPath(path));
    return false;
  }
  if (!existed) walk.made.push_back(to);
  walk.ancestors.push_back(place);
  for (const ImageEntry& e : *entries) {
    if (!walk.Go(0, std::min(Bytes(), kCacheLimit))) return false;
    const std::string below = path.empty() ? e.raw : path + "/" + e.raw;
    const bool go = e.folder ? CopyFolderOut(below, e.extents.front(), to / e.raw, depth + 1, walk)
                             : CopyEntry(below, e, to / e.raw, walk);
    // False unwinds the whole recursion. The ancestors are not popped then, because the walk is
    // over.
    if (!go || walk.cancelled) return false;
  }
  walk.ancestors.pop_back();
  return true;
}

// A cancelled copy leaves nothing of its own behind, and what it counted
// is counted again by the next.
void DiscImage::Undo(CopyWalk& walk) const {
  std::error_code ec;
  // In reverse order, so that the contents go before the folder made to hold them.
  for (auto it = walk.made.rbegin(); it != walk.made.rend(); ++it) fs::remove_all(*it, ec);
  std::lock_guard lock(copyMutex_);
  // The minimum keeps the unsigned count from wrapping below zero.
  copiedBytes_ -= std::min(copiedBytes_, walk.bytes);
  for (const std::string& path : walk.counted) counted_.erase(path);
  for (const std::string& place : walk.folderPlaces) folderAt_.erase(place);
  for (const std::string& place : walk.filePlaces) fileAt_.erase(place);
}

ImageCopy DiscImage::CopyOut(const std::string& path, const ImageEntry& entry,
                             const CopyProgress& progress) const {
  ImageCopy result;
  {
    // Held just while the cache is prepared, not during the long copy.
    std::lock_guard lock(mutex_);
    if (!PrepareCache()) {
      result.problem = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "キャッシュにコピーできません: %1"))
                           .arg(QString::fromStdString(cacheFolder_.string()));
      return result;
    }
  }
  const fs::path to = path.empty() ? cacheFolder_ : cacheFolder_ / path;
  if (!path.empty() && entry.extents.empty()) return result;  // not an entry of this image
  CopyWalk walk{progress};
  bool whole = false;
  if (entry.folder || path.empty()) {
    whole = CopyFolderOut(path, path.empty() ? RootDirectory() : entry.extents.front(), to, 0, walk);
  } else if (MakePrivateFolders(cacheRoot_.parent_path(), to.parent_path())) {
    std::error_code ec;
    // CopyEntry also answers true for a file it left out, so the copy counts as whole only if a
    // regular file is really there.
    whole = CopyEntry(path, entry, to, walk) && fs::is_regular_file(fs::symlink_status(to, ec));
    if (!whole && walk.stop.isEmpty()) walk.stop = walk.firstLeftOut;
  }
  result.cancelled = walk.cancelled;
  result.files = walk.files;
  result.bytes = walk.bytes;
  // The result still tells how many files and bytes were written before they were removed.
  if (walk.cancelled) {
    Undo(walk);
    return result;
  }
  if (whole) result.copy = to;
  // What stopped the copy goes before what was left out. With three entries left out and no stop,
  // the text is the first reason and "2 more".
  result.problem = walk.stop;
  if (result.problem.isEmpty() && walk.leftOut > 0) {
    result.problem = walk.firstLeftOut;
    if (walk.leftOut > 1)
      result.problem += QStringLiteral(QT_TRANSLATE_NOOP("korimax", "（ほか %1 件）")).arg(walk.leftOut - 1);
  }
  return result;
}

fs::path DiscImage::CopyOut(const std::string& path, const ImageEntry& entry) const {
  return CopyOut(path, entry, CopyProgress()).copy;
}

}  // namespace korimax
