// The wallpaper menu: one button per wallpaper collection, the how-to text,
// the high-resolution folder, the wallpaper folder and the way back.
#pragma once

#include "gallery/GalleryMenu.h"

namespace korimax {

class frmWALL : public GalleryMenu {
  Q_OBJECT
 public:
  static constexpr int kButtons = 8;
  static constexpr int kNormalBase = 700;
  static constexpr int kHighlightBase = 710;

  explicit frmWALL(Context& context);
};

}  // namespace korimax
