// The photo viewer: a set's index pages of up to twelve thumbnails, the
// picture view with one photo at its own size (also put on the clipboard),
// and the set's profile page after the last photo.
#pragma once

#include "forms/BusyGuard.h"
#include "forms/Form.h"
#include "forms/HoverButtons.h"
#include "gallery/GalleryIndex.h"
#include "gallery/GalleryLayout.h"
#include "gallery/PictureBox.h"
#include "gallery/PictureMenu.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <array>
#include <cstdint>
#include <optional>

namespace korimax {

class frmIDOL_ALL : public Form {
  Q_OBJECT
 public:
  static constexpr int kNormalBase = 550;
  static constexpr int kHighlightBase = 560;

  explicit frmIDOL_ALL(Context& context);

  ImageButton* imgBUTTON(int i) const { return buttons_.imgBUTTON(i); }
  HoverButtons& Buttons() { return buttons_; }

  void imgBUTTON_Click(int index);
  void imgPICT_Click(int index);
  void cmdHIGH_Click();
  void ShowPhotos(std::int64_t n);
  void ShowPhotoNumber();

  const PhotoSet& set() const { return set_; }
  // 0: index view, 1: picture view.
  int ViewMode = 0;
  std::int64_t PageCount = 1;
  std::int64_t PageNumber = 1;
  // 1 to PictureCount: a photo; PictureCount + 1: the profile page.
  std::int64_t PhotoNumber = 0;
  bool IsBusy() const { return busy_.IsSet(); }

  QLabel* lblNUMBER;
  QPushButton* cmdHIGH;
  std::array<PictureBox*, kSlotsPerPage> imgPICT;
  PictureBox* imgBIG;
  // The shown photo's context menu (background, save, copy).
  PictureMenu* mnuPICTURE;
  QTextEdit* lblINFO;
  PictureBox* imgBASE;

 protected:
  void Form_Load() override;

 private:
  // Puts photo i's thumbnail in its slot; without one the slot is left empty,
  // emptySlot large, where a click still opens the photo.
  void PlaceThumbnail(std::int64_t i, const std::optional<QImage>& picture, QSize emptySlot);
  // An empty slot's size when no thumbnail of the page could be loaded.
  static constexpr QSize kEmptyThumbnailPx{120, 90};
  void ShowIndexPage(std::int64_t page);
  void ShowPicture(std::int64_t photo);
  void ShowProfile();
  void BackToIndex();
  std::int64_t ProfilePage() const { return std::int64_t{set_.PictureCount} + 1; }

  HoverButtons buttons_;
  Busy busy_;
  PhotoSet set_;
  QString shownFile_;  // the disc path of the photo imgBIG shows
};

}  // namespace korimax
