// A CD image read in place: ISO 9660 with Rock Ridge or Joliet names, or
// plain upper-case names, from any image format (an .iso or raw .bin, a cue
// sheet, CloneCD, Alcohol, Nero, CHD through chdman). Files it hands to host
// programs are copied out once into a private cache folder of the user.
#pragma once

#include "platform/Result.h"
#include "platform/disc/DiscNames.h"
#include "platform/disc/ImageEntry.h"
#include "platform/disc/Iso9660.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace korimax {

class ImageReader;  // the sectors and the volume behind an image

// The files an image set consists of, as a preservation DAT lists them: the
// image itself, then each file its descriptor names (each once, in the
// descriptor's order), found beside it as its tracks are, and for a .ccd its
// .sub when there is one. An .iso, a bare track, an .nrg or a .chd is the file
// alone. Only regular files in the descriptor's folder are named.
Result<std::vector<std::filesystem::path>> ImageFiles(const std::filesystem::path& image);

// What one copy out of an image came to.
struct ImageCopy {
  // The copy; empty when it stopped (a bound, a failed write, a cancel).
  std::filesystem::path copy;
  // Why the copy is not all of the entry: what stopped it, or the first
  // entry left out and how many more; empty when it is whole.
  QString problem;
  bool cancelled = false;
  int files = 0;            // files this copy wrote or linked
  std::uint64_t bytes = 0;  // bytes it wrote
};

class DiscImage {
 public:
  // Copies of all images together are kept below this size; the copies of
  // the image in use are never removed while it is open.
  static constexpr std::uint64_t kCacheLimit = std::uint64_t{1} << 30;
  // Bounds of the copies out of one image, which no CD comes near: ISO 9660
  // nests folders 8 levels deep (Rock Ridge's relocation goes deeper); a CD
  // holds some tens of thousands of files. The bytes written for one image
  // are bounded by its data track's size (and by kCacheLimit).
  static constexpr int kMaxCopyDepth = 32;
  static constexpr int kMaxCopyEntries = 100000;

  // How far a copy is (bytes written of at most total); false cancels it.
  using CopyProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

  // How far the one-time conversion of a CHD is (done of total); false cancels it.
  using ConversionProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

  // Opens an image, or says why it cannot be read (a cancelled conversion
  // says nothing). cacheRoot is the folder below which each image gets a
  // folder of its own.
  static Result<std::shared_ptr<DiscImage>> Opened(const std::filesystem::path& image,
                                                   const std::filesystem::path& cacheRoot,
                                                   const ConversionProgress& progress = {});
  // Whether opening the image first converts it (a CHD not converted yet).
  static bool NeedsConversion(const std::filesystem::path& image, const std::filesystem::path& cacheRoot);
  // The same, nullptr when the file is not a CD image that can be read.
  static std::shared_ptr<DiscImage> Open(const std::filesystem::path& image,
                                         const std::filesystem::path& cacheRoot);
  ~DiscImage();
  DiscImage(const DiscImage&) = delete;
  DiscImage& operator=(const DiscImage&) = delete;

  // The entries of the folder at a path of stored names ("" the root,
  // "A/B" below it), without "." and "..", in listing order; nullptr when
  // there is no such folder.
  std::shared_ptr<const std::vector<ImageEntry>> List(const std::string& folder) const;

  // The bytes of a file entry, at most maxBytes of them; nullopt when the
  // image cannot be read there or the file is longer.
  std::optional<QByteArray> Read(const ImageEntry& file, std::uint64_t maxBytes) const;

  // The cache copy of the entry at a path of stored names (a folder with
  // everything below it), made once; empty when it cannot be made.
  std::filesystem::path CopyOut(const std::string& path, const ImageEntry& entry) const;
  // The same with its progress, a cancel (what this copy made is removed)
  // and what it came to. Each directory and each file's data is copied once
  // per image: a folder met again (a loop, or a folder that shares another's
  // directory) is left out, a file sharing another's data is a link to that
  // copy, and a file that runs past the image's end is left out. Safe from
  // any thread.
  ImageCopy CopyOut(const std::string& path, const ImageEntry& entry, const CopyProgress& progress) const;

  // The size of the image's data track in bytes.
  std::uint64_t Bytes() const;
  // Where the root folder's directory is.
  IsoExtent RootDirectory() const;

  // This image's folder in the cache (made on the first copy, mode 0700).
  const std::filesystem::path& CacheFolder() const { return cacheFolder_; }

 private:
  DiscImage(std::unique_ptr<ImageReader> reader, std::filesystem::path cacheRoot,
            std::filesystem::path cacheFolder);
  struct CopyWalk;  // one copy's state
  bool CopyFileOut(const ImageEntry& file, const std::filesystem::path& to, CopyWalk& walk) const;
  bool CopyFolderOut(const std::string& path, const IsoExtent& directory, const std::filesystem::path& to,
                     int depth, CopyWalk& walk) const;
  bool CopyEntry(const std::string& path, const ImageEntry& file, const std::filesystem::path& to,
                 CopyWalk& walk) const;
  bool Counted(const std::string& path, CopyWalk& walk) const;
  void Undo(CopyWalk& walk) const;
  bool PrepareCache() const;

  std::unique_ptr<ImageReader> reader_;
  std::filesystem::path cacheRoot_;
  std::filesystem::path cacheFolder_;
  mutable std::recursive_mutex mutex_;
  mutable std::map<std::string, std::shared_ptr<const std::vector<ImageEntry>>> folders_;
  mutable bool cachePrepared_ = false;
  // What the copies of this image have taken, each extent counted once.
  mutable std::mutex copyMutex_;
  mutable std::uint64_t copiedBytes_ = 0;                // in the cache, this image's folder
  mutable std::unordered_set<std::string> counted_;      // paths copied
  mutable std::map<std::string, std::string> folderAt_;  // a directory's place -> its path
  mutable std::map<std::string, std::string> fileAt_;    // a file's extents -> its path
};

}  // namespace korimax
