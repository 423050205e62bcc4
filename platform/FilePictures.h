// Pictures loaded from the files behind Windows paths.
#pragma once

#include "platform/Host.h"

namespace korimax {

class FilePictures : public Pictures {
 public:
  explicit FilePictures(const FileSystem& files) : files_(files) {}
  std::optional<QImage> Load(const QString& path) const override;

 private:
  const FileSystem& files_;
};

}  // namespace korimax
