// The wallpaper viewer: one wallpaper of a collection at a time, at its own
// size and centred over the area above the strip, with its number, file name
// and description; stepped with wrap-around and Enter; every wallpaper shown
// is put on the clipboard.
#pragma once

#include "forms/BusyGuard.h"
#include "forms/Form.h"
#include "forms/HoverButtons.h"
#include "gallery/GalleryIndex.h"
#include "gallery/PictureBox.h"
#include "gallery/PictureMenu.h"

#include <QLabel>
#include <QPushButton>

#include <cstdint>

namespace korimax {

class frmWALL1 : public Form {
  Q_OBJECT
 public:
  static constexpr int kNormalBase = 550;
  static constexpr int kHighlightBase = 560;
  // lblINFO's right edge: the layout's left 571 plus its width 58.
  static constexpr int kInfoRight = 629;

  explicit frmWALL1(Context& context);

  ImageButton* imgBUTTON(int i) const { return buttons_.imgBUTTON(i); }
  HoverButtons& Buttons() { return buttons_; }

  void imgBUTTON_Click(int index);
  void cmdBUTTON_Click();
  void ShowWallpaper(std::int64_t k);
  void ShowWallpaperLabels(std::int64_t k);

  const WallpaperList& list() const { return list_; }
  std::int64_t WallIndex = 0;
  bool IsBusy() const { return busy_.IsSet(); }

  QLabel* lblNUMBER;
  QPushButton* cmdBUTTON;
  PictureBox* imgPICT;
  QLabel* lblFILE;
  QLabel* lblINFO;
  PictureBox* imgBASE;
  // The shown wallpaper's context menu (background, save, copy).
  PictureMenu* mnuPICTURE;

 protected:
  void Form_Load() override;
  void Form_KeyPress(int& keyAscii) override;

 private:
  void PlaceInfoLabel();

  HoverButtons buttons_;
  Busy busy_;
  // The collection read at load (MenuSelection then).
  int collection_ = 0;
  WallpaperList list_;
  QString shownFile_;  // the disc path of the wallpaper imgPICT shows
};

}  // namespace korimax
