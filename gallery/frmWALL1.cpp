/*
 * Shows one wallpaper of a collection at a time, with its labels and a copy on the clipboard.
 * Form_Load reads the list chosen by MenuSelection and shows entry 1; after that the step buttons
 * and Enter change WallIndex and call ShowWallpaper, then ShowWallpaperLabels, with the same
 * number. shownFile_ follows the picture that really loaded, and the context menu asks for it
 * through a callback.
 */
#include "gallery/frmWALL1.h"

#include "gallery/GalleryLayout.h"
#include "gallery/ViewerControls.h"
#include "resources/Fonts.h"
#include "services/DiscServices.h"

#include <QFontMetrics>

namespace korimax {

frmWALL1::frmWALL1(Context& context)
    : Form(context, FormKind::WallpaperViewer),
      buttons_(*this, kNormalBase, kHighlightBase, kViewerButtonPlaces, ViewerButtonNames(kNormalBase)) {
  setObjectName(QStringLiteral("frmWALL1"));
  buttons_.onClick = [this](int index) { imgBUTTON_Click(index); };

  // Bottom to top: the wallpaper, the labels, the strip, the buttons.
  imgPICT = new PictureBox(this);
  imgPICT->setObjectName(QStringLiteral("imgPICT"));
  imgPICT->hide();
  mnuPICTURE = new PictureMenu(*this, *imgPICT, host(), [this] { return shownFile_; });

  lblFILE = MakeLabel(this, QStringLiteral("lblFILE"), WindowsFont(QStringLiteral("MS UI Gothic"), 14.25),
                      Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
  lblFILE->setGeometry(21, 410, 52, 19);
  lblINFO = MakeLabel(this, QStringLiteral("lblINFO"), WindowsFont(QStringLiteral("MS UI Gothic"), 9.75),
                      Qt::red, Qt::AlignRight | Qt::AlignVCenter);
  lblINFO->setGeometry(571, 415, 58, 13);
  MakeViewerBand(this, lblNUMBER, imgBASE, cmdBUTTON, QStringLiteral("cmdBUTTON"),
                 [this] { cmdBUTTON_Click(); });

  for (int i = 0; i < buttons_.Count(); ++i) imgBUTTON(i)->raise();
  cmdBUTTON->raise();
}

void frmWALL1::Form_Load() {
  TakePlaceOf(forms().Get(FormKind::WallpaperMenu));
  SetCaption();
  SetFormIcon();
  SetBackColor(Qt::black);
  imgBASE->SetPicture(LoadPictureOrFail(host(), AppFilePath(host(), QStringLiteral("MENU\\WALLBASE.BMP"))));
  // The description keeps its layout place above the strip, where it can be
  // read; a longer one grows to the left.
  PlaceInfoLabel();
  buttons_.Reset();

  lblINFO->clear();
  lblFILE->clear();
  // Kept as a copy because ShowWallpaper builds each path from it, long after loading.
  collection_ = state().MenuSelection;
  if (LoadWallpaperList(host(), collection_).Into(list_) == -1) EndAfterReaderFailure(host());

  WallIndex = 1;
  ShowWallpaper(WallIndex);
  ShowWallpaperLabels(WallIndex);
}

// The clipboard is emptied first, so no picture is put there while none has ever loaded; after a
// failed load the picture still on view is put back on it. shownFile_ changes only together with
// the picture, so the two match.
void frmWALL1::ShowWallpaper(std::int64_t k) {
  host().desktop.ClearClipboard();
  const QString path = AppFilePath(host(), WallpaperPath(collection_, list_.Entry(k).FileName));
  // A picture that cannot be loaded leaves the previous one in place.
  if (auto picture = host().pictures.Load(path); picture && !picture->isNull()) {
    imgPICT->SetPicture(*picture);
    shownFile_ = path;
  }
  if (!imgPICT->Picture().isNull()) host().desktop.SetClipboardImage(imgPICT->Picture());
  imgPICT->move(CentredPicturePlace(imgPICT->Picture().size()));
  imgPICT->show();
}

void frmWALL1::ShowWallpaperLabels(std::int64_t k) {
  lblNUMBER->setText(PositionText(k, list_.PictureCount));
  lblINFO->setText(list_.Entry(k).Description);
  lblFILE->setText(list_.Entry(k).FileName);
  // Sized before PlaceInfoLabel, which measures from this label's right edge.
  lblFILE->resize(std::max(52, lblFILE->sizeHint().width()), 19);
  PlaceInfoLabel();
}

void frmWALL1::PlaceInfoLabel() {
  // Right-aligned at its layout place; grows to the left as far as the file
  // name, and is cut short there.
  const int leftmost = lblFILE->geometry().right() + 9;
  const int wanted = QFontMetrics(lblINFO->font()).horizontalAdvance(lblINFO->text()) + 2;
  // With the file label at its least width, right() is 21 + 52 - 1 = 72, leftmost is 81 and the
  // text may take up to 629 - 81 = 548 pixels. The inner max keeps the upper bound from falling
  // below 58, which std::clamp does not allow.
  const int width = std::clamp(wanted, 58, std::max(58, kInfoRight - leftmost));
  lblINFO->setGeometry(kInfoRight - width, 415, width, 13);
}

void frmWALL1::imgBUTTON_Click(int index) {
  switch (index) {
    case 0:
    case 1:
      WallIndex = WrapStep(WallIndex, list_.PictureCount, index == 0 ? -1 : 1);
      ShowWallpaper(WallIndex);
      ShowWallpaperLabels(WallIndex);
      break;
    case 2:
      ReturnTo(FormKind::WallpaperMenu);
      break;
    default:
      break;
  }
}

void frmWALL1::Form_KeyPress(int& keyAscii) {
  if (keyAscii != 13) return;
  // imgBUTTON_Click takes no scope of its own, so the key takes one here and does nothing when it
  // is refused.
  ClickScope scope(*this);
  if (!scope) return;
  imgBUTTON_Click(1);
}

void frmWALL1::cmdBUTTON_Click() {
  OpenGuarded(host(), busy_, QStringLiteral("WALL") + QStringLiteral("\\JPEG"));
}

}  // namespace korimax
