// Feeds arbitrary bytes as an image descriptor: the first byte picks the
// reader (cue sheet, CloneCD, Alcohol, Nero), the rest is the file. Reading
// it, finding its files beside it and opening the data track never crash,
// every layout read keeps to the bounds, and what opens lists its root.
#include "platform/disc/DiscImage.h"
#include "platform/disc/ImageDescriptors.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace korimax;

namespace {

const fs::path& Scratch() {
  static const fs::path scratch = [] {
    const fs::path p = fs::temp_directory_path() / ("korimax-fuzz-descriptors-" + std::to_string(::getpid()));
    fs::create_directories(p);
    // Files a descriptor may name: raw sectors with sync, no volume on them.
    std::string raw(2352 * 40, '\0');
    for (std::size_t s = 0; s < 40; ++s) {
      std::fill(raw.begin() + s * 2352 + 1, raw.begin() + s * 2352 + 11, '\xFF');
      raw[s * 2352 + 15] = 1;
    }
    for (const char* name : {"data.bin", "image.img", "image.mdf", "Track 2.bin"})
      std::ofstream(p / name, std::ios::binary) << raw;
    return p;
  }();
  return scratch;
}

void CheckLayout(const Result<ImageLayout>& layout) {
  if (!layout) return;
  if (layout->tracks.empty() || layout->tracks.size() > std::size_t(kMaxTracks)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* kEndings[] = {".cue", ".ccd", ".mds", ".nrg"};
  const char* ending = kEndings[data[0] % 4];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  switch (data[0] % 4) {
    case 0:
      CheckLayout(ParseCueSheet(bytes));
      break;
    case 1:
      CheckLayout(ParseCloneCd(bytes, "image.img"));
      break;
    case 2:
      CheckLayout(ParseMds(bytes, "image"));
      break;
    case 3:
      CheckLayout(ParseNrg(bytes, std::uint64_t(bytes.size())));
      break;
  }
  const fs::path file = Scratch() / (std::string("image") + ending);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.constData(), bytes.size());
  const auto image = DiscImage::Opened(file, Scratch() / "cache");
  if (image && !(*image)->List("")) std::abort();
  if (!image && image.error().text.isEmpty()) std::abort();  // a refusal always says why
  return 0;
}
