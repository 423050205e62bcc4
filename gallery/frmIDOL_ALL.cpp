#include "gallery/frmIDOL_ALL.h"

#include "gallery/ViewerControls.h"
#include "resources/Fonts.h"
#include "services/DiscServices.h"

#include <QTextFrame>

namespace korimax {

namespace {
// The profile text starts below the band of the buttons, which lie above
// the text box.
constexpr int kProfileTopMargin = 42;
}  // namespace

frmIDOL_ALL::frmIDOL_ALL(Context& context)
    : Form(context, FormKind::PhotoViewer),
      buttons_(*this, kNormalBase, kHighlightBase, kViewerButtonPlaces, ViewerButtonNames(kNormalBase)) {
  setObjectName(QStringLiteral("frmIDOL_ALL"));
  buttons_.onClick = [this](int index) { imgBUTTON_Click(index); };

  // Bottom to top: thumbnails and photo, the profile text box, the label,
  // the strip, the buttons.
  for (int s = 0; s < kSlotsPerPage; ++s) {
    auto* thumb = new PictureBox(this, s);
    thumb->setObjectName(QStringLiteral("imgPICT%1").arg(s));
    thumb->setCursor(Qt::PointingHandCursor);
    thumb->hide();
    thumb->onClick = [this](int index) {
      ClickScope scope(*this);
      if (!scope) return;
      imgPICT_Click(index);
    };
    imgPICT[s] = thumb;
  }
  imgBIG = new PictureBox(this);
  imgBIG->setObjectName(QStringLiteral("imgBIG"));
  imgBIG->hide();
  mnuPICTURE = new PictureMenu(*this, *imgBIG, host(), [this] { return shownFile_; });

  lblINFO = new QTextEdit(this);
  lblINFO->setObjectName(QStringLiteral("lblINFO"));
  lblINFO->setAcceptRichText(false);
  lblINFO->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lblINFO->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lblINFO->setFont(PGothic(11.25));
  QPalette infoPalette = lblINFO->palette();
  infoPalette.setColor(QPalette::Base, Qt::white);
  infoPalette.setColor(QPalette::Text, Qt::black);
  lblINFO->setPalette(infoPalette);
  lblINFO->viewport()->setMouseTracking(true);
  lblINFO->hide();

  MakeViewerBand(this, lblNUMBER, imgBASE, cmdHIGH, QStringLiteral("cmdHIGH"), [this] { cmdHIGH_Click(); });

  for (int i = 0; i < buttons_.Count(); ++i) imgBUTTON(i)->raise();
  cmdHIGH->raise();
}

void frmIDOL_ALL::Form_Load() {
  SetBackColor(Qt::black);
  lblINFO->hide();
  if (LoadPhotoSet(host(), state().MenuSelection).Into(set_) == -1) EndAfterReaderFailure(host());
  TakePlaceOf(forms().Get(FormKind::PhotoMenu));
  SetCaption();
  SetBackgroundPicture(QStringLiteral("MENU\\orgbg.bmp"));
  SetFormIcon();
  imgBASE->SetPicture(LoadPictureOrFail(host(), AppFilePath(host(), QStringLiteral("MENU\\WALLBASE.BMP"))));
  buttons_.Reset();

  PageCount = PageCountOf(set_.PictureCount);
  PageNumber = 1;
  ViewMode = 0;
  ShowPhotos(PageNumber);
  ShowPhotoNumber();
}

void frmIDOL_ALL::ShowPhotos(std::int64_t n) {
  if (ViewMode == 0)
    ShowIndexPage(n);
  else if (n != ProfilePage())
    ShowPicture(n);
  else
    ShowProfile();
}

void frmIDOL_ALL::ShowIndexPage(std::int64_t page) {
  // Slots are counted from the page's first photo, so that no page number
  // reaches outside the twelve of them.
  // The page's thumbnails are loaded together, then placed.
  QStringList paths;
  std::array<qsizetype, kSlotsPerPage> loaded;  // the slot's index into paths, or -1
  for (int s = 0; s < kSlotsPerPage; ++s) {
    const std::int64_t i = PhotoOfSlot(page, s);
    const bool inSet = i >= 1 && i <= set_.PictureCount;
    loaded[s] = inSet ? paths.size() : -1;
    if (inSet) paths << AppFilePath(host(), ThumbnailPath(set_.Prefix, i));
  }
  const std::vector<std::optional<QImage>> pictures = host().pictures.LoadAll(paths);
  // A slot whose thumbnail cannot be loaded stays as large as the page's
  // first thumbnail, so that its photo can still be opened by a click.
  QSize emptySlot = kEmptyThumbnailPx;
  for (const std::optional<QImage>& picture : pictures) {
    if (picture && !picture->isNull()) {
      emptySlot = picture->size();
      break;
    }
  }
  for (int s = 0; s < kSlotsPerPage; ++s) {
    const bool inSet = loaded[s] >= 0;
    if (inSet) PlaceThumbnail(PhotoOfSlot(page, s), pictures[std::size_t(loaded[s])], emptySlot);
    imgPICT[s]->setVisible(inSet);
  }
}

void frmIDOL_ALL::PlaceThumbnail(std::int64_t i, const std::optional<QImage>& picture, QSize emptySlot) {
  const int s = static_cast<int>((i - 1) % kSlotsPerPage);
  PictureBox* thumb = imgPICT[s];
  if (!picture || picture->isNull()) {
    // An empty slot rather than another page's photo under this number.
    thumb->SetPicture(QImage());
    thumb->resize(emptySlot);
    thumb->move(ThumbnailPlace(s, emptySlot));
    return;
  }
  thumb->SetPicture(*picture);
  thumb->move(ThumbnailPlace(s, thumb->Picture().size()));
}

void frmIDOL_ALL::ShowPicture(std::int64_t photo) {
  lblINFO->hide();
  host().desktop.ClearClipboard();
  // A photo that cannot be loaded leaves the previous one in place.
  const QString path = AppFilePath(host(), PhotoPath(set_.Prefix, photo));
  if (auto picture = host().pictures.Load(path); picture && !picture->isNull()) {
    imgBIG->SetPicture(*picture);
    shownFile_ = path;
  }
  if (!imgBIG->Picture().isNull()) host().desktop.SetClipboardImage(imgBIG->Picture());
  imgBIG->move(CentredPicturePlace(imgBIG->Picture().size()));
  imgBIG->show();
}

void frmIDOL_ALL::ShowProfile() {
  imgBIG->hide();
  // The area above the strip with a margin of one pixel (15 twips).
  lblINFO->setGeometry(1, 1, (ScaleWidth() - 30) / kTwips, (ScaleHeight() - 30 - 50 * kTwips) / kTwips);
  const QString path = AppFilePath(host(), ProfilePath(set_.Prefix));
  if (FileExists(host(), path)) {
    if (auto text = ReadTextFile(host(), path)) {
      text->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      text->replace(QLatin1Char('\r'), QLatin1Char('\n'));
      lblINFO->setPlainText(*text);
      QTextFrameFormat format = lblINFO->document()->rootFrame()->frameFormat();
      format.setTopMargin(kProfileTopMargin);
      lblINFO->document()->rootFrame()->setFrameFormat(format);
    }
  }
  lblINFO->show();
}

void frmIDOL_ALL::ShowPhotoNumber() {
  lblNUMBER->setText(ViewMode == 0 ? PositionText(PageNumber, PageCount)
                                   : PositionText(PhotoNumber, ProfilePage()));
}

void frmIDOL_ALL::imgPICT_Click(int index) {
  if (index < 0 || index >= kSlotsPerPage) return;
  ViewMode = 1;
  for (PictureBox* thumb : imgPICT) thumb->hide();
  RemoveBackgroundPicture();
  imgBIG->show();
  PhotoNumber = PhotoOfSlot(PageNumber, index);
  ShowPhotos(PhotoNumber);
  ShowPhotoNumber();
}

void frmIDOL_ALL::imgBUTTON_Click(int index) {
  switch (index) {
    case 0:
    case 1: {
      const int delta = index == 0 ? -1 : 1;
      if (ViewMode == 0) {
        PageNumber = WrapStep(PageNumber, PageCount, delta);
        ShowPhotos(PageNumber);
      } else {
        PhotoNumber = WrapStep(PhotoNumber, ProfilePage(), delta);
        ShowPhotos(PhotoNumber);
      }
      ShowPhotoNumber();
      break;
    }
    case 2:
      if (ViewMode == 0)
        ReturnTo(FormKind::PhotoMenu);
      else
        BackToIndex();
      break;
    default:
      break;
  }
}

void frmIDOL_ALL::BackToIndex() {
  ViewMode = 0;
  for (PictureBox* thumb : imgPICT) thumb->hide();
  imgBIG->hide();
  lblINFO->hide();
  SetBackgroundPicture(QStringLiteral("MENU\\orgBG.bmp"));
  PageNumber = PageToReturnTo(PhotoNumber, set_.PictureCount);
  ShowPhotos(PageNumber);
  ShowPhotoNumber();
}

void frmIDOL_ALL::cmdHIGH_Click() {
  OpenGuarded(host(), busy_, QStringLiteral("IDOL") + QStringLiteral("\\JPEG"));
}

}  // namespace korimax
