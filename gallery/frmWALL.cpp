#include "gallery/frmWALL.h"

#include "gallery/GalleryCommon.h"
#include "resources/Bitmaps.h"

namespace korimax {

namespace {
QVector<QRect> Places() {
  QVector<QRect> places;
  for (int i = 0; i < 4; ++i) places.append(QRect(50, 110 + 60 * i, 540, 45));
  for (int left : {35, 188, 341, 494}) places.append(QRect(left, 437, 100, 30));
  return places;
}

QStringList Labels() {
  QStringList labels;
  for (int i = 0; i < frmWALL::kButtons; ++i) labels << BitmapLabel(frmWALL::kNormalBase + i);
  return labels;
}
}  // namespace

frmWALL::frmWALL(Context& context)
    : Form(context, FormKind::Wall), buttons_(*this, kNormalBase, kHighlightBase, Places(), Labels()) {
  setObjectName(QStringLiteral("frmWALL"));
  buttons_.onClick = [this](int index) { imgBUTTON_Click(index); };
}

void frmWALL::Form_Load() {
  SetCaption();
  IsBusy = false;
  TakePlaceOf(forms().Get(FormKind::Main));
  SetBackgroundPicture(QStringLiteral("MENU\\wallmenu.bmp"));
  SetFormIcon();
  buttons_.Reset();
}

void frmWALL::imgBUTTON_Click(int index) {
  switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
      state().MenuSelection = index + 1;
      forms().Get(FormKind::Wall1).ShowForm();
      Unload();
      break;
    case 4:
      OpenGuarded(host(), IsBusy, QStringLiteral("WALL") + QStringLiteral("\\") +
                                      QStringLiteral("kabegami.txt"));
      break;
    case 5:
      OpenGuarded(host(), IsBusy, QStringLiteral("WALL") + QStringLiteral("\\") + QStringLiteral("JPEG"));
      break;
    case 6:
      OpenGuarded(host(), IsBusy, QStringLiteral("WALL"));
      break;
    case 7:
      ReturnTo(FormKind::Main, true);
      break;
    default:
      break;
  }
}

}  // namespace korimax
