#include "menu/frmMAIN.h"

#include "menu/MouseCapture.h"
#include "services/Caption.h"
#include "services/DiscServices.h"
#include "services/ProgramState.h"

#include <QTimer>

namespace korimax {

namespace {
const QVector<QRect> kPlaces = {
    {24, 130, 192, 42},  {223, 130, 192, 42}, {423, 130, 192, 42}, {24, 175, 192, 42},
    {223, 175, 192, 42}, {423, 175, 192, 42}, {24, 220, 192, 42},  {223, 220, 192, 42},
    {423, 220, 192, 42}, {24, 265, 192, 42},  {223, 265, 192, 42}, {423, 265, 192, 42},
    {24, 310, 192, 42},  {223, 310, 192, 42}, {423, 310, 192, 42}, {124, 355, 192, 42},
    {324, 355, 192, 42}, {12, 434, 126, 37},  {149, 434, 136, 37}, {297, 434, 135, 37},
    {446, 434, 85, 37},  {548, 434, 79, 37},
};

const QStringList kLabels = {
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "市販ソフトに負けない高機能フリーソフト大収録")),
    QStringLiteral("EXCEL POWER UP TOOLS"),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "無料ソフト300本")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "シェアウェア100本")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "撮り下ろしアイドル写真集")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "壁紙")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "アイコン")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "カーソル")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "フォント")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "デジタル小説")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "スキンデータ")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "サウンド")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "クラシック")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "スクリーンセーバー")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ホームページ素材")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "エラーが出る場合")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ADSLで楽々ダウンロード")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "お読みください")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "おすすめADSLサービス")),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "初心者卒業! ドメインでアドレスが短く!")),
    QStringLiteral("BBplus"),
    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "終 了")),
};
}  // namespace

frmMAIN::frmMAIN(Context& context)
    : Form(context, FormKind::Main), buttons_(*this, kNormalBase, kHighlightBase, kPlaces, kLabels) {
  setObjectName(QStringLiteral("frmMAIN"));
  buttons_.onClick = [this](int index) { imgBUTTON_Click(index); };
}

void frmMAIN::Form_Load() {
  SetCaption();
  IsBusy = false;
  if (host().desktop.AnotherCopyRunning()) host().desktop.EndProgram(0);
  Centre();
  SetBackgroundPicture(QStringLiteral("MENU\\") + QStringLiteral("TOP") + QStringLiteral(".bmp"));
  buttons_.Reset();
  SetFormIcon();
}

void frmMAIN::Centre() {
  const QSize screen = host().desktop.ScreenSize();
  Move((screen.width() * kTwipsPerPixel - Width()) / 2,
       (screen.height() * kTwipsPerPixel - Height()) / 2 - 150);
  centredAt_ = ClientOrigin();
}

void frmMAIN::FrameChanged(const QMargins& old) {
  if (ClientOrigin() == centredAt_)
    Centre();
  else
    Form::FrameChanged(old);
}

void frmMAIN::imgBUTTON_Click(int index) {
  CurrentButton = index;
  switch (index) {
    case 15:
      capture().ReleaseCapture();
      buttons_.ShowNormal(15);
      if (host().desktop.MessageBox(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "KORIMAをセットアップしますか？")),
                                    MessageButtons::YesNo, MessageIcon::Question,
                                    kCaption) != MessageAnswer::No)
        OpenGuarded(QStringLiteral("SETUP\\SETUP.EXE"));
      return;
    case 17:
      OpenGuarded(QStringLiteral("Readme.txt"));
      return;
    case 18:
    case 19:
      OpenGuarded(QStringLiteral("interQMEMBERS\\setup.exe"));
      return;
    case 20:
      OpenGuarded(QStringLiteral("BBplus\\BB_setup.exe"));
      return;
    case 21:
      host().desktop.EndProgram(0);
    default:
      break;
  }
  if (index < 0 || index >= kButtons) return;

  Blink(index);
  buttons_.ShowNormal(index);
  imgBUTTON(index)->setVisible(true);
  buttons_.myTimer.stop();

  switch (index) {
    case 0: OpenSubWindow(FormKind::SoftTrial, -1, false, true); break;
    case 1: OpenSubWindow(FormKind::Hanyou, 1, false, true); break;
    case 2: OpenSubWindow(FormKind::SoftShare2, -1, false, true); break;
    case 3: OpenSubWindow(FormKind::SoftShare3, -1, false, true); break;
    case 4: OpenSubWindow(FormKind::Idol, -1, false, true); break;
    case 5: OpenSubWindow(FormKind::Wall, -1, true, false); break;
    case 6: OpenGuarded(QStringLiteral("ICON")); break;
    case 7: OpenGuarded(QStringLiteral("Cursor")); break;
    case 8: OpenSubWindow(FormKind::Hanyou, 2, true, true); break;
    case 9: OpenSubWindow(FormKind::Book, -1, false, true); break;
    case 10: OpenSubWindow(FormKind::Hanyou, 3, true, true); break;
    case 11: OpenGuarded(QStringLiteral("Sound")); break;
    case 12: OpenGuarded(QStringLiteral("Classic")); break;
    case 13: OpenSubWindow(FormKind::Hanyou, 4, false, true); break;
    case 14: OpenGuarded(QStringLiteral("HomePage")); break;
    case 16: OpenGuarded(QStringLiteral("interQMEMBERS\\setup.exe")); break;
    default: break;
  }
}

void frmMAIN::Blink(int index) {
  ImageButton* button = imgBUTTON(index);
  std::uint32_t last = host().clock.TimeGetTime();
  for (int toggle = 0; toggle < 4; ++toggle) {
    std::uint32_t now = host().clock.TimeGetTime();
    while (now - last <= 50) now = host().clock.TimeGetTime();
    button->setVisible(!button->isVisible());
    last = now;
    host().desktop.ProcessEvents();
  }
}

void frmMAIN::OpenGuarded(const QString& relative) {
  if (IsBusy) return;
  IsBusy = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{IsBusy};
  OpenDocument(host(), relative);
}

void frmMAIN::OpenSubWindow(FormKind kind, int menuSelectionOrMinus1, bool unloadSelf,
                            bool releaseCapture) {
  if (menuSelectionOrMinus1 >= 0) state().MenuSelection = menuSelectionOrMinus1;
  forms().Get(kind).ShowForm();
  if (releaseCapture) capture().ReleaseCapture();
  if (unloadSelf)
    Unload();
  else
    HideForm();
}

}  // namespace korimax
