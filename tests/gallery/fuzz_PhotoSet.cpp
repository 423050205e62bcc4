// libFuzzer: the first byte chooses the set (-128 to 127), the rest is IDOL.INI.
#include "gallery/GalleryIndex.h"
#include "platform/Text.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korimax;
  if (size == 0) return 0;
  const int k = static_cast<std::int8_t>(data[0]);
  const QString text = DecodeCp932(
      QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
  const auto r = ParsePhotoSet(text, k);
  if (r.result != 1 && r.result != -1) std::abort();
  if (r.result == 1) {
    if (k < 1 || !r.message.isEmpty()) std::abort();
    // The names of the set's pictures can be formed for any count.
    (void)PhotoPath(r.record.Prefix, r.record.PictureCount);
    (void)ThumbnailPath(r.record.Prefix, std::int64_t{r.record.PictureCount} + 1);
  }
  return 0;
}
