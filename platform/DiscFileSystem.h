// The file system behind Windows-form paths on a POSIX host, as users know it
// from Wine: drive Z: is the host's root, and the disc folder is mounted as a
// CD drive of its own, so that the program folder is a drive root ("Q:\").
// Names are matched without regard to letter case, component by component;
// "." and ".." are resolved as Windows does (".." at a root stays there).
#pragma once

#include "platform/Host.h"

#include <QHash>

#include <filesystem>

namespace korimax {

struct DriveLayout {
  std::filesystem::path discFolder;     // host folder of the disc copy
  QChar discDrive = QLatin1Char('Q');   // its drive letter
  std::filesystem::path desktopFolder;  // host desktop folder (may not exist)
};

class DiscFileSystem : public FileSystem {
 public:
  explicit DiscFileSystem(DriveLayout layout);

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
  QString HostPath(const QString& path) const override;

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
  DriveLayout layout_;
  QChar currentDrive_;
  QHash<QChar, QString> currentFolders_;  // drive -> full Windows folder
};

}  // namespace korimax
