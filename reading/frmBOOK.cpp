#include "reading/frmBOOK.h"

#include "resources/Bitmaps.h"

namespace korimax {

namespace {
const QVector<QRect> kPlaces{
    {50, 66, 543, 45},  {50, 126, 540, 45}, {50, 186, 540, 45},  {50, 246, 540, 45},
    {50, 305, 540, 45}, {50, 366, 540, 45}, {494, 437, 100, 30},
};

QStringList Labels() {
  QStringList labels;
  for (int i = 0; i < frmBOOK::kButtons; ++i) labels << BitmapLabel(800 + i);
  return labels;
}
}  // namespace

frmBOOK::frmBOOK(Context& context)
    : Form(context, FormKind::BookMenu), buttons_(*this, 800, 820, kPlaces, Labels()) {
  buttons_.onClick = [this](int index) { imgBUTTON_Click(index); };
}

void frmBOOK::Form_Load() {
  SetCaption();
  TakePlaceOf(forms().Get(FormKind::Main));
  SetBackgroundPicture(QStringLiteral("MENU\\bookBG.bmp"));
  SetFormIcon();
  buttons_.Reset();
}

void frmBOOK::imgBUTTON_Click(int index) {
  // The next window reads this one's place while loading, so it is shown
  // before this one goes.
  if (index == 0) {
    forms().Get(FormKind::ReaderSetup).ShowForm();
    Unload();
  } else if (index >= 1 && index <= 5) {
    state().MenuSelection = index;
    forms().Get(FormKind::TitleList).ShowForm();
    Unload();
  } else if (index == kBack) {
    ReturnTo(FormKind::Main, {.enableMainTimer = true});
  }
}

}  // namespace korimax
