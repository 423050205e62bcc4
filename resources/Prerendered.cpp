// Bitmap() and ProgramIcon(): the build-time pictures where they exist,
// drawn afresh otherwise.
#include "resources/Bitmaps.h"

#include "resources/Prerendered.h"

#include <QPixmapCache>

#include <cstring>

namespace korimax {
namespace {

const prerendered::Picture* FindPrerendered(int id, qreal ratio) {
  const int scale = ratio == 1.0 ? 1 : ratio == 2.0 ? 2 : 0;
  if (scale == 0) return nullptr;
  for (int i = 0; i < prerendered::kPictureCount; ++i) {
    const prerendered::Picture& p = prerendered::kPictures[i];
    if (p.id == id && p.scale == scale) return &p;
  }
  return nullptr;
}

QImage Decode(const prerendered::Picture& picture) {
  const QByteArray pixels = qUncompress(reinterpret_cast<const uchar*>(picture.pixels), qsizetype(picture.size));
  QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
  if (pixels.size() != image.sizeInBytes()) return {};
  std::memcpy(image.bits(), pixels.constData(), size_t(pixels.size()));
  image.setDevicePixelRatio(picture.scale);
  return image;
}

}  // namespace

QPixmap Bitmap(int id, qreal devicePixelRatio) {
  if (!BitmapSize(id).isValid()) return {};
  // Kept once made, like a resource loaded from the program file.
  const QString key = QStringLiteral("korimax-bitmap-%1@%2").arg(id).arg(devicePixelRatio);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  const prerendered::Picture* built = FindPrerendered(id, devicePixelRatio);
  QImage image = built ? Decode(*built) : BitmapImage(id, devicePixelRatio);
  if (image.isNull()) return {};
  pixmap = QPixmap::fromImage(std::move(image));
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {48, 32, 16}) {
    const prerendered::Picture* built = FindPrerendered(-size, 1.0);
    icon.addPixmap(QPixmap::fromImage(built ? Decode(*built) : ProgramIconImage(size)));
  }
  return icon;
}

}  // namespace korimax
