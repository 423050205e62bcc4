/*
 * Runs the main menu from one table, kMenu, whose entries hold a button's place, label,
 * acknowledgement and action. The constructor builds the hover buttons from the table, and a click
 * comes back through buttons_.onClick as an index into it. imgBUTTON_Click first blinks the button
 * when the entry asks for it, then carries out the one action the variant holds: a sub-window, a
 * file, a question before a file, or the end of the program. Sub-windows get their list number
 * through the shared MenuSelection, which must be set before they load.
 */
#include "menu/frmMAIN.h"

#include "forms/MouseCapture.h"
#include "services/Caption.h"
#include "services/DiscServices.h"
#include "services/ProgramState.h"

#include <QTimer>

#include <variant>
#include <vector>

namespace korimax {

namespace {

// What a button does.
struct OpenWindow {
  FormKind kind;
  // Empty braces in the table mean the defaults: MenuSelection untouched, the menu hidden rather
  // than unloaded, the mouse capture released.
  SubWindowOptions options;
};
// A disc-relative file, folder or program, opened through the shell (guarded).
struct OpenFile {
  QString relative;
};
// A question; unless it is answered No, the program is opened (guarded).
struct AskThenOpen {
  QString question;
  QString relative;
};
// Ends the program at once, without a question.
struct EndProgram {};
using Action = std::variant<OpenWindow, OpenFile, AskThenOpen, EndProgram>;

// Whether a click is acknowledged before it acts: the button blinks, shows
// its normal picture, and the hover timer stops.
enum class Acknowledge { AtOnce, Blink };

// The order of entries matters, since an entry's position picks its bitmaps: the wallpaper entry
// is number 5 and shows 10 + 5 = 15, or 115 when lit. An entry put in before it would shift the
// pictures of those that follow.
struct MenuButton {
  QRect place;    // in pixels
  QString label;  // printed on the button's bitmaps; its accessible name
  Acknowledge acknowledge;
  Action action;
};

constexpr auto kBlink = Acknowledge::Blink;
constexpr auto kAtOnce = Acknowledge::AtOnce;

// Button i shows bitmap kNormalBase + i, and kHighlightBase + i when lit.
const std::vector<MenuButton> kMenu = {
    {{24, 130, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "市販ソフトに負けない高機能フリーソフト大収録")),
     kBlink,
     OpenWindow{FormKind::HighList, {}}},
    {{223, 130, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "EXCEL POWER UP TOOLS")),
     kBlink,
     OpenWindow{FormKind::GeneralList, {.menuSelection = 1}}},
    {{423, 130, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "無料ソフト300本")),
     kBlink,
     OpenWindow{FormKind::FreeList, {}}},
    {{24, 175, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "シェアウェア100本")),
     kBlink,
     OpenWindow{FormKind::ShareList, {}}},
    {{223, 175, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "撮り下ろしアイドル写真集")),
     kBlink,
     OpenWindow{FormKind::PhotoMenu, {}}},
    {{423, 175, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "壁紙")),
     kBlink,
     OpenWindow{FormKind::WallpaperMenu,
                {.menuSelection = std::nullopt, .then = MenuAfterOpen::Unload, .releaseCapture = false}}},
    {{24, 220, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "アイコン")),
     kBlink,
     OpenFile{QStringLiteral("ICON")}},
    {{223, 220, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "カーソル")),
     kBlink,
     OpenFile{QStringLiteral("Cursor")}},
    {{423, 220, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "フォント")),
     kBlink,
     OpenWindow{FormKind::GeneralList, {.menuSelection = 2, .then = MenuAfterOpen::Unload}}},
    {{24, 265, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "デジタル小説")),
     kBlink,
     OpenWindow{FormKind::BookMenu, {}}},
    {{223, 265, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "スキンデータ")),
     kBlink,
     OpenWindow{FormKind::GeneralList, {.menuSelection = 3, .then = MenuAfterOpen::Unload}}},
    {{423, 265, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "サウンド")),
     kBlink,
     OpenFile{QStringLiteral("Sound")}},
    {{24, 310, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "クラシック")),
     kBlink,
     OpenFile{QStringLiteral("Classic")}},
    {{223, 310, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "スクリーンセーバー")),
     kBlink,
     OpenWindow{FormKind::GeneralList, {.menuSelection = 4}}},
    {{423, 310, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ホームページ素材")),
     kBlink,
     OpenFile{QStringLiteral("HomePage")}},
    {{124, 355, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "エラーが出る場合")),
     kAtOnce,
     AskThenOpen{QStringLiteral(QT_TRANSLATE_NOOP("korimax", "KORIMAをセットアップしますか？")),
                 QStringLiteral("SETUP\\SETUP.EXE")}},
    {{324, 355, 192, 42},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ADSLで楽々ダウンロード")),
     kBlink,
     OpenFile{QStringLiteral("interQMEMBERS\\setup.exe")}},
    {{12, 434, 126, 37},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "お読みください")),
     kAtOnce,
     OpenFile{QStringLiteral("Readme.txt")}},
    {{149, 434, 136, 37},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "おすすめADSLサービス")),
     kAtOnce,
     OpenFile{QStringLiteral("interQMEMBERS\\setup.exe")}},
    {{297, 434, 135, 37},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "初心者卒業! ドメインでアドレスが短く!")),
     kAtOnce,
     OpenFile{QStringLiteral("interQMEMBERS\\setup.exe")}},
    {{446, 434, 85, 37},
     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "BBplus")),
     kAtOnce,
     OpenFile{QStringLiteral("BBplus\\BB_setup.exe")}},
    {{548, 434, 79, 37}, QStringLiteral(QT_TRANSLATE_NOOP("korimax", "終 了")), kAtOnce, EndProgram{}},
};

// Places and Labels walk the table in the same order, so item i of both belongs to button i.
QVector<QRect> Places() {
  QVector<QRect> places;
  for (const MenuButton& button : kMenu) places.append(button.place);
  return places;
}

QStringList Labels() {
  QStringList labels;
  for (const MenuButton& button : kMenu) labels.append(button.label);
  return labels;
}

}  // namespace

frmMAIN::frmMAIN(Context& context)
    : Form(context, FormKind::Main), buttons_(*this, kNormalBase, kHighlightBase, Places(), Labels()) {
  // imgBUTTON_Click checks the index against kButtons and not against the table's size, so the two
  // must agree.
  Q_ASSERT(kMenu.size() == kButtons);
  setObjectName(QStringLiteral("frmMAIN"));
  buttons_.onClick = [this](int index) { imgBUTTON_Click(index); };
}

void frmMAIN::Form_Load() {
  SetCaption();
  // Checked before the window is centred and its pictures are set.
  if (host().desktop.AnotherCopyRunning()) host().desktop.EndProgram(0);
  Centre();
  SetBackgroundPicture(QStringLiteral("MENU\\") + QStringLiteral("TOP") + QStringLiteral(".bmp"));
  buttons_.Reset();
  SetFormIcon();
}

// Works in twips: at 15 twips a pixel the 150 taken off are 10 pixels. On a screen 800 pixels
// high, a window of 7500 twips gets its top at (12000 - 7500) / 2 - 150 = 2100 twips, or 140
// pixels.
void frmMAIN::Centre() {
  const QSize screen = host().desktop.ScreenSize();
  Move((screen.width() * kTwipsPerPixel - Width()) / 2,
       (screen.height() * kTwipsPerPixel - Height()) / 2 - 150);
  // Read back after the move, so that FrameChanged compares with where the window really ended up.
  centredAt_ = ClientOrigin();
}

// An unchanged client origin means nobody has moved the window since Centre, so it is centred
// again with the new frame size; otherwise the base class handles the change.
void frmMAIN::FrameChanged(const QMargins& old) {
  if (ClientOrigin() == centredAt_)
    Centre();
  else
    Form::FrameChanged(old);
}

// An index outside the table is still recorded in CurrentButton, but nothing else happens.
void frmMAIN::imgBUTTON_Click(int index) {
  CurrentButton = index;
  if (index < 0 || index >= kButtons) return;
  const MenuButton& button = kMenu.at(index);

  if (button.acknowledge == Acknowledge::Blink) {
    Blink(index);
    // Blink processes events, so a mouse move may have lit the button meanwhile; the normal
    // picture is therefore set after it.
    buttons_.ShowNormal(index);
    imgBUTTON(index)->setVisible(true);
    buttons_.myTimer.stop();
  }

  if (const auto* open = std::get_if<OpenWindow>(&button.action)) {
    OpenSubWindow(open->kind, open->options);
  } else if (const auto* file = std::get_if<OpenFile>(&button.action)) {
    OpenGuarded(host(), busy_, file->relative);
  } else if (const auto* ask = std::get_if<AskThenOpen>(&button.action)) {
    // The button goes back to normal before the question box comes.
    capture().ReleaseCapture();
    buttons_.ShowNormal(index);
    if (host().desktop.MessageBox(ask->question, MessageButtons::YesNo, MessageIcon::Question, kCaption) !=
        MessageAnswer::No)
      OpenGuarded(host(), busy_, ask->relative);
  } else if (std::holds_alternative<EndProgram>(button.action)) {
    host().desktop.EndProgram(0);
  }
}

// Toggles the button four times, an even number, so a visible button goes hidden, shown, hidden,
// shown and ends visible. Each toggle waits until more than 50 ms have passed since the last,
// about 0.2 seconds in all, and the caller is held up that long.
void frmMAIN::Blink(int index) {
  ImageButton* button = imgBUTTON(index);
  std::uint32_t last = host().clock.TimeGetTime();
  for (int toggle = 0; toggle < 4; ++toggle) {
    // The unsigned difference stays right when the 32-bit counter wraps: from 4294967280 to 40 it
    // gives 56, which ends the wait.
    std::uint32_t now = host().clock.TimeGetTime();
    while (now - last <= 50) now = host().clock.TimeGetTime();
    button->setVisible(!button->isVisible());
    last = now;
    // The click handler has not returned yet, so without this the toggles would not be painted one
    // by one.
    host().desktop.ProcessEvents();
  }
}

void frmMAIN::OpenSubWindow(FormKind kind, const SubWindowOptions& options) {
  // Tests whether a number is given, not its value, so a 0 would be stored too.
  if (options.menuSelection) state().MenuSelection = *options.menuSelection;
  forms().Get(kind).ShowForm();
  if (options.releaseCapture) capture().ReleaseCapture();
  // Comes last, once the new window is up. options refers to an entry of the static table when
  // called from a click, so it can still be read after ShowForm.
  if (options.then == MenuAfterOpen::Unload)
    Unload();
  else
    HideForm();
}

}  // namespace korimax
