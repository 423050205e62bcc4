#include "platform/FilePictures.h"

#include <QImageReader>

namespace korimax {

std::optional<QImage> FilePictures::Load(const QString& path) const {
  const QString hostPath = files_.HostPath(path);
  if (hostPath.isEmpty()) return std::nullopt;
  QImageReader reader(hostPath);
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image;
}

}  // namespace korimax
