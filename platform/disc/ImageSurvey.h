// What a disc checker says of an image's tree: the folders and files met as
// a copy out of the image meets them, and what the copy would leave out or
// stop at (loops, folders or files sharing a place, files past the image's
// end, depth and entry bounds). Nothing is copied.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace korimax {

class DiscImage;

struct ImageDefect {
  std::string path;  // stored names joined with "/"; empty for the image as a whole
  QString reason;    // one line for the reader
};

// At most this many defects of one kind are listed; one more line counts the rest.
inline constexpr int kMaxListedImageDefects = 10;

std::vector<ImageDefect> SurveyImage(const DiscImage& image);

}  // namespace korimax
