// libFuzzer: any bytes as a wallpaper index, decoded as the disc's text.
#include "gallery/GalleryIndex.h"
#include "platform/Text.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korimax;
  const QString text =
      DecodeCp932(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const auto r = ParseWallpaperList(text);
  if (r.result == 1) {
    // Never more entries than announced, and never more than the file holds.
    if (r.record.PictureCount < 1) std::abort();
    if (r.record.Entries.size() > static_cast<std::size_t>(r.record.PictureCount)) std::abort();
    if (r.record.Entries.size() > size) std::abort();
    (void)r.record.Entry(r.record.PictureCount);
  } else if (r.result != -1 || r.message.isEmpty()) {
    std::abort();  // every failure of a wallpaper index has its description
  }
  return 0;
}
