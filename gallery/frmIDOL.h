// The photo-set menu: one button per photo set in two columns, the how-to
// text, the high-resolution folder, the photo folder and the way back.
#pragma once

#include "gallery/GalleryMenu.h"

namespace korimax {

class frmIDOL : public GalleryMenu {
  Q_OBJECT
 public:
  static constexpr int kButtons = 16;
  static constexpr int kNormalBase = 400;
  static constexpr int kHighlightBase = 420;

  explicit frmIDOL(Context& context);
};

}  // namespace korimax
