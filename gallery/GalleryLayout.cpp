#include "gallery/GalleryLayout.h"

#include <algorithm>
#include <cmath>

namespace korimax {

namespace {

QString Pad3(std::int64_t n) { return QString::number(n).rightJustified(3, QLatin1Char(' ')); }

int ToPixels(std::int64_t twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwips));
}

}  // namespace

QString PositionText(std::int64_t number, std::int64_t count) {
  return Pad3(number) + QLatin1Char('/') + Pad3(count);
}

QPoint CentredPicturePlace(QSize picturePx, const ViewerArea& area) {
  const std::int64_t w = std::int64_t{picturePx.width()} * kTwips;
  const std::int64_t h = std::int64_t{picturePx.height()} * kTwips;
  const std::int64_t left = area.width / 2 - w / 2;
  const std::int64_t top = (area.height - area.stripHeight) / 2 - h / 2;
  return {ToPixels(left), ToPixels(top)};
}

QPoint ThumbnailCentreTwips(int slot, const ViewerArea& area) {
  static constexpr int kColumnAdjust[4] = {-45, -15, 15, 45};
  static constexpr int kRowAdjust[3] = {-30, 0, 30};
  const int s = std::clamp(slot, 0, kSlotsPerPage - 1);
  const int c = s % 4;
  const int r = s / 4;
  const int x = (area.width / 5) * (c + 1) + kColumnAdjust[c];
  const int y = ((area.height - area.stripHeight) / 4) * (r + 1) + kRowAdjust[r];
  return {x, y};
}

QPoint ThumbnailPlace(int slot, QSize thumbnailPx, const ViewerArea& area) {
  const QPoint centre = ThumbnailCentreTwips(slot, area);
  const std::int64_t w = std::int64_t{thumbnailPx.width()} * kTwips;
  const std::int64_t h = std::int64_t{thumbnailPx.height()} * kTwips;
  return {ToPixels(centre.x() - w / 2), ToPixels(centre.y() - h / 2)};
}

std::int64_t PageCountOf(std::int64_t pictureCount) {
  if (pictureCount <= 0) return 1;
  return pictureCount / kSlotsPerPage + (pictureCount % kSlotsPerPage != 0 ? 1 : 0);
}

std::int64_t PhotoOfSlot(std::int64_t page, int slot) { return (page - 1) * kSlotsPerPage + slot + 1; }

std::int64_t PageOfPhoto(std::int64_t photo) {
  if (photo < 1) return 1;
  return (photo - 1) / kSlotsPerPage + 1;
}

std::int64_t WrapStep(std::int64_t value, std::int64_t last, int delta) {
  const std::int64_t next = value + delta;
  if (next < 1) return last;
  if (next > last) return 1;
  return next;
}

std::int64_t PageToReturnTo(std::int64_t photoNumber, std::int64_t pictureCount) {
  const std::int64_t photo = photoNumber == pictureCount + 1 ? pictureCount : photoNumber;
  return std::clamp<std::int64_t>(PageOfPhoto(photo), 1, PageCountOf(pictureCount));
}

}  // namespace korimax
