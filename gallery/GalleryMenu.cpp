#include "gallery/GalleryMenu.h"

#include "resources/Bitmaps.h"
#include "services/DiscServices.h"

namespace korimax {

namespace {
constexpr int kRowButtons = 4;

QVector<QRect> Places(const GalleryMenuDesign& design) {
  QVector<QRect> places = design.choices;
  for (int left : {35, 188, 341, 494}) places.append(QRect(left, 437, 100, 30));
  return places;
}

QStringList Labels(const GalleryMenuDesign& design) {
  QStringList labels;
  for (int i = 0; i < design.choices.size() + kRowButtons; ++i) labels << BitmapLabel(design.normalBase + i);
  return labels;
}
}  // namespace

GalleryMenu::GalleryMenu(Context& context, FormKind kind, const GalleryMenuDesign& design)
    : Form(context, kind),
      design_(design),
      buttons_(*this, design.normalBase, design.highlightBase, Places(design), Labels(design)) {
  buttons_.onClick = [this](int index) { imgBUTTON_Click(index); };
}

void GalleryMenu::Form_Load() {
  SetCaption();
  TakePlaceOf(forms().Get(FormKind::Main));
  SetBackgroundPicture(design_.background);
  SetFormIcon();
  buttons_.Reset();
}

void GalleryMenu::imgBUTTON_Click(int index) {
  const int choices = int(design_.choices.size());
  if (index >= 0 && index < choices) {
    state().MenuSelection = index + 1;
    forms().Get(design_.viewer).ShowForm();
    Unload();
    return;
  }
  switch (index - choices) {
    case 0:
      OpenGuarded(host(), busy_, design_.folder + QStringLiteral("\\") + design_.howTo);
      break;
    case 1:
      OpenGuarded(host(), busy_, design_.folder + QStringLiteral("\\") + QStringLiteral("JPEG"));
      break;
    case 2:
      OpenGuarded(host(), busy_, design_.folder);
      break;
    case 3:
      ReturnTo(FormKind::Main, {.enableMainTimer = true});
      break;
    default:
      break;
  }
}

}  // namespace korimax
