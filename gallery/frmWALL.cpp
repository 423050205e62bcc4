/*
 * Fills in a GalleryMenuDesign for the wallpaper menu and hands it to the GalleryMenu base; beyond
 * that only the object name is set here.
 */
#include "gallery/frmWALL.h"

namespace korimax {

namespace {
// Buttons 0 to 3: the four collections, one under the other.
GalleryMenuDesign Design() {
  GalleryMenuDesign design;
  design.normalBase = frmWALL::kNormalBase;
  design.highlightBase = frmWALL::kHighlightBase;
  // Tops at 110, 170, 230 and 290, so 15 pixels stay free between buttons.
  for (int i = 0; i < 4; ++i) design.choices.append(QRect(50, 110 + 60 * i, 540, 45));
  design.background = QStringLiteral("MENU\\wallmenu.bmp");
  design.folder = QStringLiteral("WALL");
  design.howTo = QStringLiteral("kabegami.txt");
  design.viewer = FormKind::WallpaperViewer;
  return design;
}
}  // namespace

frmWALL::frmWALL(Context& context) : GalleryMenu(context, FormKind::WallpaperMenu, Design()) {
  setObjectName(QStringLiteral("frmWALL"));
}

}  // namespace korimax
