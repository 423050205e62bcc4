/*
 * Walks an image's folders depth first from the root, noting defects under a kind number and the
 * sectors that file data covers. Shared data can only be judged from the spans of the whole tree,
 * so that pass follows the walk and is skipped when a depth or entry bound cuts it short. The
 * report then comes out in order of kind number, shortened per kind. The state builds up during
 * the walk, so one object serves one run.
 */
#include "platform/disc/ImageSurvey.h"

#include "platform/disc/DiscImage.h"
#include "platform/disc/DiscNames.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace korimax {

namespace {

// The length is part of the key: extents that start at one sector but differ in length count as
// different places.
std::string PlaceOf(const IsoExtent& e) { return std::to_string(e.sector) + ':' + std::to_string(e.bytes); }

struct FileSpan {
  std::uint64_t first = 0;  // sectors
  std::uint64_t end = 0;
  std::string path;
};

class Survey {
 public:
  explicit Survey(const DiscImage& image) : image_(image), sectors_(image.Bytes() / 2048) {}

  std::vector<ImageDefect> Run() {
    if (Folder("", image_.RootDirectory(), 0)) Overlaps();
    std::vector<ImageDefect> out;
    for (auto& [kind, list] : found_) {
      const int shown = std::min<int>(int(list.size()), kMaxListedImageDefects);
      out.insert(out.end(), list.begin(), list.begin() + shown);
      // With 13 defects of a kind, 10 are listed and this line says 3. Cutting the reason at its
      // colon drops the path that belongs to the first defect alone.
      if (int(list.size()) > shown)
        out.push_back({"", QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ほか %1 件: %2"))
                               .arg(int(list.size()) - shown)
                               .arg(list.front().reason.section(QLatin1Char(':'), 0, 0))});
    }
    return out;
  }

 private:
  void Add(int kind, const std::string& path, const QString& reason) {
    found_[kind].push_back({path, reason});
  }

  // False once a bound stops the walk.
  bool Folder(const std::string& path, const IsoExtent& directory, int depth) {
    const std::string place = PlaceOf(directory);
    // Has to come before the folderAt_ lookup: ancestors are in that map too, so a loop would be
    // reported as a shared place.
    if (std::find(ancestors_.begin(), ancestors_.end(), place) != ancestors_.end()) {
      Add(0, path,
          QStringLiteral(QT_TRANSLATE_NOOP("korimax", "フォルダが上のフォルダを指しています（ループ）")));
      return true;
    }
    if (const auto [at, inserted] = folderAt_.emplace(place, path); !inserted) {
      Add(1, path,
          QStringLiteral(QT_TRANSLATE_NOOP("korimax", "フォルダが別のフォルダと同じ場所を指しています: %1"))
              .arg(DecodeDiscPath(at->second)));
      return true;
    }
    if (depth > DiscImage::kMaxCopyDepth) {
      Add(4, path,
          QStringLiteral(QT_TRANSLATE_NOOP("korimax", "フォルダが深すぎます（%1 階層まで）"))
              .arg(DiscImage::kMaxCopyDepth));
      return false;
    }
    const auto entries = image_.List(path);
    if (!entries) return true;
    ancestors_.push_back(place);
    for (const ImageEntry& e : *entries) {
      if (++entries_ > DiscImage::kMaxCopyEntries) {
        Add(5, "",
            QStringLiteral(QT_TRANSLATE_NOOP("korimax", "イメージのファイルが多すぎます（%1 個まで）"))
                .arg(DiscImage::kMaxCopyEntries));
        return false;
      }
      const std::string below = path.empty() ? e.raw : path + "/" + e.raw;
      if (e.folder) {
        if (!Folder(below, e.extents.front(), depth + 1)) return false;
        continue;
      }
      for (const IsoExtent& x : e.extents) {
        // One past the last sector, rounded up: 2049 bytes at sector 100 give 102. The 64-bit sum
        // cannot wrap.
        const std::uint64_t end = std::uint64_t{x.sector} + (std::uint64_t{x.bytes} + 2047) / 2048;
        if (end > sectors_) {
          Add(2, below,
              QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ファイルがイメージの終わりを越えています")));
          break;
        }
        if (x.bytes > 0) spans_.push_back({x.sector, end, below});
      }
    }
    ancestors_.pop_back();
    return true;
  }

  // Files whose data lies where another file's does.
  void Overlaps() {
    // At an equal start the longer span goes first, so the shorter one is reported against it.
    std::sort(spans_.begin(), spans_.end(), [](const FileSpan& a, const FileSpan& b) {
      return std::tie(a.first, b.end, a.path) < std::tie(b.first, a.end, b.path);
    });
    // Comparing with the previous span would miss overlaps: after 10 to 50 and 12 to 14, a span
    // from 20 still meets the first.
    const FileSpan* reach = nullptr;  // the span reaching furthest so far
    std::string last;
    for (const FileSpan& s : spans_) {
      if (reach != nullptr && s.first < reach->end && s.path != reach->path && s.path != last) {
        Add(3, s.path,
            QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ファイルが別のファイルとデータを共有しています: %1"))
                .arg(DecodeDiscPath(reach->path)));
        last = s.path;
      }
      if (reach == nullptr || s.end > reach->end) reach = &s;
    }
  }

  const DiscImage& image_;
  const std::uint64_t sectors_;
  std::vector<std::string> ancestors_;
  std::map<std::string, std::string> folderAt_;
  std::vector<FileSpan> spans_;
  int entries_ = 0;
  std::map<int, std::vector<ImageDefect>> found_;  // by kind, in the order met
};

}  // namespace

std::vector<ImageDefect> SurveyImage(const DiscImage& image) { return Survey(image).Run(); }

}  // namespace korimax
