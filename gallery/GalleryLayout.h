// The viewers' arithmetic: the "@@@" position text, the centring of a
// picture over the area above the strip, the 4 x 3 thumbnail grid, and the
// page and photo numbers of the photo viewer. Positions are worked out in
// twips (15 to the pixel), as the window measures itself, and handed back in
// pixels. Page and photo numbers are 64-bit, so that no count an index file
// can announce overflows them.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>

namespace korimax {

inline constexpr int kTwips = 15;  // twips per pixel
inline constexpr int kSlotsPerPage = 12;

// Two numbers, each right-aligned in three characters ("@@@"), joined by "/".
QString PositionText(std::int64_t number, std::int64_t count);

// The client area and the strip, in twips.
struct ViewerArea {
  int width = 637 * kTwips;
  int height = 477 * kTwips;
  int stripHeight = 50 * kTwips;
};

// Top-left corner in pixels of a picture of the given pixel size centred
// over the area above the strip; negative when the picture overhangs.
QPoint CentredPicturePlace(QSize picturePx, const ViewerArea& area = {});

// Centre of thumbnail slot 0 to 11 in twips: columns left to right, rows top
// to bottom, spread a little outwards: the columns by 3 and 1 pixels, the
// top and bottom rows by 2.
QPoint ThumbnailCentreTwips(int slot, const ViewerArea& area = {});
// Top-left corner in pixels of a thumbnail of the given size in a slot.
QPoint ThumbnailPlace(int slot, QSize thumbnailPx, const ViewerArea& area = {});

// Number of index pages of a set; an empty or negative count still has one
// (empty) page, so that the page number stays within 1 to PageCount.
std::int64_t PageCountOf(std::int64_t pictureCount);
// Photo shown in a slot of a page (it may lie beyond the set: the slot is
// then empty).
std::int64_t PhotoOfSlot(std::int64_t page, int slot);
// The page that holds a photo (photo 1 and below: page 1).
std::int64_t PageOfPhoto(std::int64_t photo);
// value + delta, wrapped into 1 to last.
std::int64_t WrapStep(std::int64_t value, std::int64_t last, int delta);
// The index page to return to from the picture view: the page of the photo
// seen last, the profile page counting as the last photo.
std::int64_t PageToReturnTo(std::int64_t photoNumber, std::int64_t pictureCount);

}  // namespace korimax
