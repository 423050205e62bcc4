#include "gallery/frmIDOL.h"

namespace korimax {

namespace {
// Buttons 0 to 11: the twelve sets in two columns of six rows, set 1 top
// left, set 2 top right.
GalleryMenuDesign Design() {
  GalleryMenuDesign design;
  design.normalBase = frmIDOL::kNormalBase;
  design.highlightBase = frmIDOL::kHighlightBase;
  for (int i = 0; i < 12; ++i)
    design.choices.append(QRect(i % 2 == 0 ? 50 : 329, 70 + 55 * (i / 2), 260, 45));
  design.background = QStringLiteral("MENU\\IDOLmenu.bmp");
  design.folder = QStringLiteral("IDOL");
  design.howTo = QStringLiteral("IDOL.txt");
  design.viewer = FormKind::PhotoViewer;
  return design;
}
}  // namespace

frmIDOL::frmIDOL(Context& context) : GalleryMenu(context, FormKind::PhotoMenu, Design()) {
  setObjectName(QStringLiteral("frmIDOL"));
}

}  // namespace korimax
