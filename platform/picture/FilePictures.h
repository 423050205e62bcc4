// Pictures loaded from the files behind Windows paths.
#pragma once

#include "platform/Host.h"

namespace korimax {

class FilePictures : public Pictures {
 public:
  explicit FilePictures(const FileSystem& files) : files_(files) {}
  std::optional<QImage> Load(const QString& path) const override;
  // The files are read here, one after another; their JPEG pictures are
  // decoded side by side on the program's thread pool.
  std::vector<std::optional<QImage>> LoadAll(const QStringList& paths) const override;

 private:
  // The bytes of a JPEG file; nullopt for any other file or a failed read.
  std::optional<QByteArray> ReadJpeg(const QString& path) const;

  const FileSystem& files_;
};

}  // namespace korimax
