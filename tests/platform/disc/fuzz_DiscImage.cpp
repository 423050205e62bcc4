// Feeds arbitrary bytes as a CD image: opening, listing every folder (to a
// bounded depth and count), reading every file, copying one out, copying
// the whole tree out and surveying it never crash; every answer stays inside
// the image's own cache folder, and the whole copy stays within the image's
// size and entry bound.
#include "platform/disc/DiscFileSystem.h"
#include "platform/disc/DiscImage.h"
#include "platform/disc/ImageSurvey.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& Scratch() {
  static const fs::path scratch = [] {
    const fs::path p = fs::temp_directory_path() / ("korimax-fuzz-image-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return scratch;
}

void Walk(const korimax::DiscImage& image, const std::string& folder, int depth, int* budget) {
  const auto entries = image.List(folder);
  if (!entries || depth > 8) return;
  for (const korimax::ImageEntry& e : *entries) {
    if (--*budget < 0) return;
    if (e.raw.empty() || e.raw == "." || e.raw == ".." || e.raw.find('/') != std::string::npos) std::abort();
    const std::string path = folder.empty() ? e.raw : folder + "/" + e.raw;
    if (e.folder) {
      Walk(image, path, depth + 1, budget);
    } else if (const auto bytes = image.Read(e, 1 << 20); bytes && bytes->size() != qsizetype(e.size)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = Scratch() / "image.iso";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  const fs::path cache = Scratch() / "cache";
  const auto image = korimax::DiscImage::Open(file, cache);
  if (!image) return 0;
  int budget = 2000;
  Walk(*image, "", 0, &budget);

  korimax::DiscFileSystem files({file, QLatin1Char('Q'), Scratch() / "Desktop"}, image);
  const QString first = files.Dir(QStringLiteral("Q:\\*"), korimax::kDirNormal);
  if (!first.isEmpty()) {
    const fs::path copy = files.HostPath(QStringLiteral("Q:\\") + first);
    const std::string own = image->CacheFolder().string() + "/";
    if (!copy.empty() && copy.string().compare(0, own.size(), own) != 0) std::abort();
  }
  korimax::SurveyImage(*image);
  korimax::ImageEntry root;
  root.folder = true;
  const korimax::ImageCopy whole = image->CopyOut("", root, {});
  if (whole.bytes > image->Bytes() || whole.files > korimax::DiscImage::kMaxCopyEntries) std::abort();
  std::error_code ec;
  fs::remove_all(cache, ec);
  return 0;
}
