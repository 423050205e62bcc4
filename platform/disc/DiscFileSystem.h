// The file system behind Windows-form paths on a POSIX host, as users know it
// from Wine: drive Z: is the host's root, and the disc folder is mounted as a
// CD drive of its own, so that the program folder is a drive root ("Q:\").
// The disc is a host folder or a CD image read in place (read-only; what is
// handed to host programs is copied out of it first).
// Names are matched without regard to letter case, component by component;
// "." and ".." are resolved as Windows does (".." at a root stays there).
#pragma once

#include "platform/Host.h"

#include <QHash>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace korimax {

class DiscImage;
struct FolderListings;
struct ImageHit;

struct DriveLayout {
  std::filesystem::path discFolder;     // host folder of the disc copy (or its image file)
  QChar discDrive = QLatin1Char('Q');   // its drive letter
  std::filesystem::path desktopFolder;  // host desktop folder (may not exist)
  // The disc folder does not change while the file system lives (the disc
  // checker's run): each of its folders is listed, sorted and indexed by name
  // once, so that looking up every file of a folder costs time in proportion
  // to the files, not to their square. An image's folders are always kept.
  bool keepDiscListings = false;
};

class DiscFileSystem : public FileSystem {
 public:
  // With an image, the disc drive reads it instead of the disc folder.
  explicit DiscFileSystem(DriveLayout layout, std::shared_ptr<const DiscImage> image = nullptr);
  ~DiscFileSystem() override;

  QString ProgramFolder() const override;
  QString WindowsDirectory() const override;
  QString DesktopDirectory() const override;
  QString Dir(const QString& pattern, int attributes) const override;
  bool MakeFolder(const QString& path) override;
  bool ChangeFolder(const QString& path) override;
  bool ChangeDrive(const QString& drive) override;
  bool CopyFile(const QString& source, const QString& destination) override;
  QChar CurrentDrive() const override;
  QString CurrentFolder() const override;
  std::optional<QByteArray> ReadFile(const QString& path, std::int64_t maxBytes) const override;
  std::int64_t FileLength(const QString& path) const override;
  std::filesystem::path HostPath(const QString& path, HostUse use = HostUse::Read) const override;
  std::filesystem::path InPlacePath(const QString& path) const override;
  // An entry of an image as the user finds it: the image file, then the
  // entry's folders inside it ("/home/a/korimax.iso/FREE/NET/clock.lzh").
  QString ShownPath(const QString& path) const override;
  std::int64_t DiscBytes() const override;
  std::optional<FolderCopy> FolderCopyOf(const QString& path) const override;
  QString WhyUnreadable(const QString& path) const override;

  // The full Windows form of a path (drive, root, no "." or ".." left),
  // taken relative to the current folders; empty when it names no drive
  // that is mapped.
  QString FullPath(const QString& path) const;
  // The Windows form of a host path (Z:\... or the disc drive).
  QString WindowsPathOf(const std::filesystem::path& hostPath) const;
  // The host path of an existing entry, matched without regard to case; for
  // a missing entry the deepest existing folder joined with the rest as
  // written (so that folders and files can be made there). Empty when the
  // path cannot be mapped.
  std::filesystem::path Resolve(const QString& path) const;

 private:
  bool OnImage(const QString& full) const;
  // The kept listings for lookups in a full Windows path: those of the disc
  // folder when the layout keeps them, else none.
  FolderListings* KeptFor(const QString& full) const;
  std::optional<ImageHit> FindImageEntry(const QString& full) const;
  // The existing host folder behind a full Windows path.
  std::optional<std::filesystem::path> ExistingFolder(const QString& full) const;
  // The existing host folder behind a full Windows folder path of the disc
  // drive, kept once walked and checked to be a folder still at each use.
  std::optional<std::filesystem::path> DiscFolder(const QString& full) const;

  DriveLayout layout_;
  std::shared_ptr<const DiscImage> image_;
  QChar currentDrive_;
  QHash<QChar, QString> currentFolders_;  // drive -> full Windows folder
  mutable std::mutex discFoldersMutex_;
  mutable QHash<QString, std::filesystem::path> discFolders_;
  std::shared_ptr<FolderListings> listings_;
};

}  // namespace korimax
