// libFuzzer: any bytes as a wallpaper index, decoded as the disc's text.
#include "gallery/GalleryIndex.h"
#include "platform/text/Text.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korimax;
  const QString text =
      DecodeCp932(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const auto r = ParseWallpaperList(text);
  if (r) {
    // Never more entries than announced, and never more than the file holds.
    if (r->PictureCount < 1) std::abort();
    if (r->Entries.size() > static_cast<std::size_t>(r->PictureCount)) std::abort();
    if (r->Entries.size() > size) std::abort();
    (void)r->Entry(r->PictureCount);
  } else if (r.error().text.isEmpty()) {
    std::abort();  // every failure of a wallpaper index has its description
  }
  return 0;
}
