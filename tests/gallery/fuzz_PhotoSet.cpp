// libFuzzer: the first byte chooses the set (-128 to 127), the rest is IDOL.INI.
#include "gallery/GalleryIndex.h"
#include "platform/text/Text.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korimax;
  if (size == 0) return 0;
  const int k = static_cast<std::int8_t>(data[0]);
  const QString text =
      DecodeCp932(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
  const auto r = ParsePhotoSet(text, k);
  if (r) {
    if (k < 1) std::abort();
    // The names of the set's pictures can be formed for any count.
    (void)PhotoPath(r->Prefix, r->PictureCount);
    (void)ThumbnailPath(r->Prefix, std::int64_t{r->PictureCount} + 1);
  }
  return 0;
}
