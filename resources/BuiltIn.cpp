// Bitmap() and ProgramIcon(): the build-time pictures where they exist,
// drawn afresh otherwise.
#include "resources/BuiltIn.h"

#include "resources/Bitmaps.h"
#include "resources/Faces.h"
#include "resources/Prerendered.h"

#include <QPixmapCache>

#include <algorithm>
#include <cstring>

namespace korimax {
namespace {

// Only ratios of exactly 1 and 2 can match. Others, such as 1.5, give null, and the caller draws
// the picture at that ratio.
const prerendered::Picture* FindPrerendered(int id, qreal ratio) {
  const int scale = ratio == 1.0 ? 1 : ratio == 2.0 ? 2 : 0;
  if (scale == 0) return nullptr;
  for (int i = 0; i < prerendered::kPictureCount; ++i) {
    const prerendered::Picture& p = prerendered::kPictures[i];
    if (p.id == id && p.scale == scale) return &p;
  }
  return nullptr;
}

// Reads four bytes, lowest first, whatever the host's byte order or the pointer's alignment.
quint32 Word(const char* at) {
  const auto* b = reinterpret_cast<const uchar*>(at);
  return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// Unpacks run-length records. The top bit of a head word marks a repeat and the other 31 bits hold
// the count: 0x80000005 and one pixel word give five equal pixels, 0x00000003 is followed by three
// separate ones. Data that does not fit the picture exactly gives a null image.
QImage Decode(const prerendered::Picture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
  // The loop writes the pixels as one unbroken run, so rows must have no padding.
  if (image.isNull() || image.bytesPerLine() != qsizetype(picture.width) * 4) return {};
  auto* out = reinterpret_cast<quint32*>(image.bits());
  const quint32* const end = out + qsizetype(picture.width) * picture.height;
  const char* in = picture.pixels;
  const char* const last = picture.pixels + picture.size;
  while (out < end) {
    // The shortest record is a head and one pixel, 8 bytes.
    if (last - in < 8) return {};
    const quint32 head = Word(in);
    in += 4;
    const quint32 count = head & 0x7fffffffu;
    if (count == 0 || count > quint32(end - out)) return {};
    if (head & 0x80000000u) {
      std::fill(out, out + count, Word(in));
      in += 4;
    } else {
      if (quint32(last - in) / 4 < count) return {};
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
      std::memcpy(out, in, size_t(count) * 4);
      in += size_t(count) * 4;
#else
      for (quint32 k = 0; k < count; ++k, in += 4) out[k] = Word(in);
#endif
    }
    out += count;
  }
  if (in != last) return {};
  image.setDevicePixelRatio(picture.scale);
  return image;
}

}  // namespace

QPixmap Bitmap(int id, qreal devicePixelRatio) {
  // Also keeps out the negative ids under which the icon pictures are stored.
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
    // Icon pictures are stored under their negated size, -48 for example, apart from the bitmap
    // ids.
    const prerendered::Picture* built = FindPrerendered(-size, 1.0);
    icon.addPixmap(QPixmap::fromImage(built ? Decode(*built) : ProgramIconImage(size)));
  }
  return icon;
}

}  // namespace korimax
