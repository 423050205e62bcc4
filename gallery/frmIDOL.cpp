#include "gallery/frmIDOL.h"

#include "gallery/GalleryCommon.h"
#include "resources/Bitmaps.h"

namespace korimax {

namespace {
QVector<QRect> Places() {
  QVector<QRect> places;
  for (int i = 0; i < 12; ++i) places.append(QRect(i % 2 == 0 ? 50 : 329, 70 + 55 * (i / 2), 260, 45));
  for (int left : {35, 188, 341, 494}) places.append(QRect(left, 437, 100, 30));
  return places;
}

QStringList Labels() {
  QStringList labels;
  for (int i = 0; i < frmIDOL::kButtons; ++i) labels << BitmapLabel(frmIDOL::kNormalBase + i);
  return labels;
}
}  // namespace

frmIDOL::frmIDOL(Context& context)
    : Form(context, FormKind::Idol), buttons_(*this, kNormalBase, kHighlightBase, Places(), Labels()) {
  setObjectName(QStringLiteral("frmIDOL"));
  buttons_.onClick = [this](int index) { imgBUTTON_Click(index); };
}

void frmIDOL::Form_Load() {
  SetCaption();
  IsBusy = false;
  TakePlaceOf(forms().Get(FormKind::Main));
  SetBackgroundPicture(QStringLiteral("MENU\\IDOLmenu.bmp"));
  SetFormIcon();
  buttons_.Reset();
}

void frmIDOL::imgBUTTON_Click(int index) {
  if (index >= 0 && index <= 11) {
    state().MenuSelection = index + 1;
    forms().Get(FormKind::IdolAll).ShowForm();
    Unload();
    return;
  }
  switch (index) {
    case 12:
      OpenGuarded(host(), IsBusy, QStringLiteral("IDOL") + QStringLiteral("\\") + QStringLiteral("IDOL.txt"));
      break;
    case 13:
      OpenGuarded(host(), IsBusy, QStringLiteral("IDOL") + QStringLiteral("\\") + QStringLiteral("JPEG"));
      break;
    case 14:
      OpenGuarded(host(), IsBusy, QStringLiteral("IDOL"));
      break;
    case 15:
      ReturnTo(FormKind::Main, true);
      break;
    default:
      break;
  }
}

}  // namespace korimax
