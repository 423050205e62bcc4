/*
 * Lists one catalog's entries by category and installs the chosen one. The constructor builds the
 * controls a Design asks for; Form_Load then picks the catalog folder, reads the catalog and fills
 * the list, calling virtual hooks that let the subclasses at the end vary the folder, title
 * picture and last step. catalog.CurrentCategory and the list's current row together name the
 * entry that lstFILE_Click describes and InstallSelected passes to the installer through
 * ProgramState. Double click, Enter and the install button all lead to InstallSelected.
 */
#include "catalog/frmSOFT.h"

#include "catalog/Installer.h"
#include "forms/MouseCapture.h"
#include "platform/InstallRoot.h"
#include "platform/text/English.h"
#include "resources/BuiltIn.h"
#include "resources/Fonts.h"
#include "services/DiscServices.h"
#include "services/ProgramState.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>

namespace korimax {

namespace {

// Face colours of an unchosen and a chosen category button. kGrey equals OptionButton's starting
// colour, so a button not yet chosen looks like one that Command1_Click has reset.
const QColor kGrey(0xC0, 0xC0, 0xC0);
const QColor kLight(0xE0, 0xE0, 0xE0);
const QColor kPaleYellow(0xFF, 0xFF, 0xC0);

const QVector<QRect> kButtonPlaces{
    {10, 440, 102, 31}, {183, 440, 102, 31}, {357, 440, 102, 31}, {530, 440, 102, 31}};
// The order is the index that imgBUTTON_Click switches on, and it must also match kButtonPlaces.
const QStringList kButtonLabels{QStringLiteral(QT_TRANSLATE_NOOP("korimax", "DLLセットアップ")),
                                QStringLiteral(QT_TRANSLATE_NOOP("korimax", "使い方")),
                                QStringLiteral(QT_TRANSLATE_NOOP("korimax", "解凍")),
                                QStringLiteral(QT_TRANSLATE_NOOP("korimax", "戻る"))};
// A caption's position is the category index handed to the catalog, so reordering these would show
// another category's entries under a caption.
const QStringList kCategoryCaptions{QStringLiteral(QT_TRANSLATE_NOOP("korimax", "インターネット")),
                                    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "グラフィックス")),
                                    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "パーソナル")),
                                    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "マルチメディア")),
                                    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ユーティリティ")),
                                    QStringLiteral(QT_TRANSLATE_NOOP("korimax", "文書作成"))};

// Input that reaches a control through the mouse, the wheel or the keys.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// A category button is one of a group of which one is chosen: for a reader
// of the screen a radio button (a checkable button would be a check box),
// that a press chooses.
class OptionButtonAccessible : public QAccessibleWidget {
 public:
  explicit OptionButtonAccessible(OptionButton* button)
      : QAccessibleWidget(button, QAccessible::RadioButton) {}

  // The plain widget state knows nothing of checking, so both flags are added here from the button
  // itself.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = static_cast<OptionButton*>(widget())->isChecked();
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return widget()->accessibleName();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  // A press from a screen reader goes through click(), so it meets the same ClickScope test as a
  // mouse click.
  void doAction(const QString& name) override {
    if (name == pressAction())
      static_cast<OptionButton*>(widget())->click();
    else
      QAccessibleWidget::doAction(name);
  }
};

// Qt offers this factory objects of other classes too; returning null leaves those to the other
// factories.
QAccessibleInterface* OptionButtonAccessibility(const QString& className, QObject* object) {
  if (className == QLatin1String("korimax::OptionButton"))
    if (auto* button = qobject_cast<OptionButton*>(object)) return new OptionButtonAccessible(button);
  return nullptr;
}

}  // namespace

OptionButton::OptionButton(QWidget* parent, const QString& caption) : QAbstractButton(parent) {
  // The static initialiser runs once per program, so making twelve buttons in two windows still
  // installs a single factory.
  static const bool installed = (QAccessible::installFactory(OptionButtonAccessibility), true);
  (void)installed;
  setText(caption);
  setCheckable(true);
  // A click must not take the focus from the list, because Form_KeyPress acts on Enter only while
  // lstFILE has it.
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(caption);
  setToolTip(EnglishFor(caption));
}

void OptionButton::SetBackColor(const QColor& color) {
  backColor_ = color;
  update();
}

void OptionButton::SetBold(bool bold) {
  QFont f = font();
  f.setBold(bold);
  setFont(f);
  update();
}

void OptionButton::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter p(this);
  // The edges sit one pixel in from the right and bottom: on a 205 by 22 button they are drawn at
  // x 203 and y 20, and the last column and row keep the face colour.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(rect(), backColor_);
  // isDown() gives the sunken look while the mouse button is still held, before the checked state
  // changes.
  const bool sunken = isChecked() || isDown();
  p.setPen(sunken ? QColor(0x80, 0x80, 0x80) : Qt::white);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(sunken ? Qt::white : QColor(0x40, 0x40, 0x40));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  p.setPen(Qt::black);
  p.setFont(font());
  p.drawText(rect().translated(sunken ? 1 : 0, sunken ? 1 : 0), Qt::AlignCenter, text());
}

frmSOFT::frmSOFT(Context& context, FormKind kind, Design design)
    : Form(context, kind),
      buttons(*this, kNormalBase, kHighlightBase, kButtonPlaces, kButtonLabels),
      design_(std::move(design)) {
  if (design_.titleStrip) {
    imgTITLE = new QLabel(this);
    imgTITLE->setObjectName(QStringLiteral("imgTITLE"));
    imgTITLE->setGeometry(0, 0, 640, 45);
  }
  if (design_.categoryButtons) {
    ButtonBase = new QFrame(this);
    ButtonBase->setObjectName(QStringLiteral("ButtonBase"));
    ButtonBase->setGeometry(0, 0, 637, 54);
    ButtonBase->setFrameShape(QFrame::Panel);
    ButtonBase->setFrameShadow(QFrame::Raised);
    ButtonBase->setLineWidth(1);
    QPalette pal = ButtonBase->palette();
    pal.setColor(QPalette::Window, kGrey);
    ButtonBase->setPalette(pal);
    ButtonBase->setAutoFillBackground(true);
    for (int k = 0; k < kCategoryCaptions.size(); ++k) {
      auto* button = new OptionButton(ButtonBase, kCategoryCaptions.at(k));
      button->setObjectName(QStringLiteral("Command1_%1").arg(k));
      // Three columns by two rows: button 4 has column 1 and row 1, so it lands at x 216, y 28.
      // The 208 step leaves 3 pixels between buttons.
      button->setGeometry(8 + (k % 3) * 208, 4 + (k / 3) * 24, 205, 22);
      button->SetBold(false);
      // Qt has already flipped the checked state when clicked arrives, so both paths must set it
      // again. Pressing the current category's button unchecks it, and Command1_Click checks it
      // once more.
      connect(button, &QAbstractButton::clicked, this, [this, k] {
        ClickScope scope(*this);
        if (!scope) {
          // Not taken: the pressed button stays the shown category's.
          Command1[k]->setChecked(k == catalog.CurrentCategory);
          return;
        }
        Command1_Click(k);
      });
      button->installEventFilter(this);
      Command1.append(button);
    }
  }

  lstFILE = new QListWidget(this);
  lstFILE->setObjectName(QStringLiteral("lstFILE"));
  lstFILE->setAccessibleName(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ソフト一覧")));
  lstFILE->setGeometry(design_.listPlace);
  lstFILE->setSelectionMode(QAbstractItemView::SingleSelection);
  lstFILE->setFont(WindowsFont(QStringLiteral("ＭＳ ゴシック"), 12));
  {
    QPalette pal = lstFILE->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    lstFILE->setPalette(pal);
  }
  // This follows the current row, not the mouse, so arrow keys and FillList's setCurrentRow update
  // the description too.
  connect(lstFILE, &QListWidget::currentRowChanged, this, [this](int row) {
    // Clearing the list is no selection of a line.
    if (row >= 0) lstFILE_Click();
  });
  connect(lstFILE, &QListWidget::itemDoubleClicked, this, [this] {
    ClickScope scope(*this);
    if (!scope) return;
    lstFILE_DblClick();
  });
  lstFILE->installEventFilter(this);
  // Mouse and wheel events arrive at the viewport and keys at the list itself, so eventFilter has
  // to watch both.
  lstFILE->viewport()->installEventFilter(this);

  if (design_.infoLine) {
    lblINFO = new QLabel(this);
    lblINFO->setObjectName(QStringLiteral("lblINFO"));
    lblINFO->setGeometry(8, 412, 621, 22);
    lblINFO->setFont(PGothic(12));
    lblINFO->setAutoFillBackground(true);
  }

  buttons.onClick = [this](int index) { imgBUTTON_Click(index); };
}

frmSOFT::~frmSOFT() = default;

void frmSOFT::Form_Load() {
  catalog.CurrentCategory = 0;

  SetCaption();
  TakePlaceOf(forms().Get(FormKind::Main));
  SetBackgroundPicture(QStringLiteral("MENU\\orgBG.bmp"));
  SetFormIcon();

  if (lblINFO) {
    QPalette pal = lblINFO->palette();
    pal.setColor(QPalette::Window, kPaleYellow);
    pal.setColor(QPalette::WindowText, Qt::black);
    lblINFO->setPalette(pal);
  }

  CatalogFolder = ChooseCatalogFolder();
  // Needs SetCaption to have run, since it copies the window's title.
  state().MessageTitle = windowTitle();
  state().CatalogFolder = CatalogFolder;

  buttons.Reset();
  if (imgTITLE) imgTITLE->setPixmap(Bitmap(TitlePicture(), devicePixelRatioF()));

  if (LoadCatalog(host(), CatalogFolder).Into(catalog) < 0) EndAfterReaderFailure(host());

  FillList(catalog.CurrentCategory);
  AfterLoad();
  // With category buttons the list is filled a second time, because only Command1_Click also marks
  // button 0 as chosen. Without them the FillList above is the only one.
  if (!Command1.isEmpty()) Command1_Click(0);
}

// Rows are added in catalog order and not sorted, so a row number is also the entry's index in the
// catalog tables. The list is hidden while it fills; Qt moves the focus off a hidden widget, which
// is why Command1_Click sets it again afterwards.
void frmSOFT::FillList(int category) {
  lstFILE->setVisible(false);
  lstFILE->clear();
  const int count = catalog.CategoryItemCounts(category);
  for (int j = 0; j < count; ++j) lstFILE->addItem(catalog.ItemTitles(category, j));
  lstFILE->setVisible(true);
  // An empty category leaves the list without a selection.
  if (count > 0) lstFILE->setCurrentRow(0);
}

void frmSOFT::Form_Activate() { lstFILE->setFocus(); }

void frmSOFT::Command1_Click(int index) {
  // The old button is reset before the new one is marked, so choosing the same category twice
  // leaves it marked.
  const int old = catalog.CurrentCategory;
  if (old >= 0 && old < Command1.size()) {
    Command1[old]->SetBackColor(kGrey);
    Command1[old]->SetBold(false);
    Command1[old]->setChecked(false);
  }
  // Must come before FillList, whose row change runs lstFILE_Click, which looks up the description
  // by CurrentCategory.
  catalog.CurrentCategory = static_cast<std::int16_t>(index);
  if (index >= 0 && index < Command1.size()) {
    Command1[index]->SetBackColor(kLight);
    Command1[index]->SetBold(true);
    Command1[index]->setChecked(true);
  }
  FillList(index);
  lstFILE->setFocus();
}

void frmSOFT::lstFILE_Click() {
  if (!lblINFO) return;
  lblINFO->setVisible(false);
  lblINFO->setText(catalog.ItemNotes(catalog.CurrentCategory, lstFILE->currentRow()));
  lblINFO->setVisible(true);
}

void frmSOFT::lstFILE_DblClick() { InstallSelected(); }

void frmSOFT::lstFILE_KeyPress(int keyAscii) {
  // 13 is the code Form's key preview gives for both Return and the keypad's Enter.
  if (keyAscii == 13) InstallSelected();
}

// Called from the key preview before the list sees the key. keyAscii stays 13, so the key still
// goes on to the list; setting it to 0 would swallow it.
void frmSOFT::Form_KeyPress(int& keyAscii) {
  if (focusWidget() != lstFILE || keyAscii != 13) return;
  ClickScope scope(*this);
  if (!scope) return;
  lstFILE_KeyPress(keyAscii);
}

void frmSOFT::imgBUTTON_Click(int index) {
  switch (index) {
    case 0: {
      // Held until Start returns, so a second press meanwhile does nothing.
      BusyScope busy(busy_);
      if (!busy) return;
      const QString windowsFolder = WindowsFolder(host());
      MakeFolderLevels(host(), windowsFolder.left(1), DesktopFolder(host()),
                       kInstallRootLevels + QStringList{QStringLiteral("DLL")});
      host().shell.Start(AppFilePath(host(), QStringLiteral("DLL\\DLL.EXE")));
      return;
    }
    case 1:
      // The text file bears its folder's name: HIGH opens HIGH\HIGH.txt. OpenGuarded tests busy_
      // itself, so a BusyScope taken here would make it refuse.
      OpenGuarded(host(), busy_, CatalogFolder + QLatin1Char('\\') + CatalogFolder + QStringLiteral(".txt"));
      return;
    case 2:
      InstallSelected();
      return;
    case 3:
      // Every list window switches the main menu's timer on again, so that a
      // main-menu button lit on return is reset.
      ReturnTo(FormKind::Main, {.enableMainTimer = true, .releaseCapture = true});
      return;
    default:
      return;
  }
}

void frmSOFT::InstallSelected() {
  const int s = lstFILE->currentRow();
  // An empty category has no current row, and -1 must not reach the catalog tables.
  if (s < 0) return;
  const int c = catalog.CurrentCategory;
  state().SelectedFile = catalog.ItemFiles(c, s);
  state().SourceFolder =
      design_.entriesInCategoryFolders
          ? AppFilePath(host(), CatalogFolder + QLatin1Char('\\') + catalog.CategoryNames(c))
          : AppFilePath(host(), CatalogFolder);
  InstallItem(host(), state(), catalog.ItemKinds(c, s));
}

// Form installs this filter on all child controls, so watched may be something else; the cast then
// gives null, which Command1 never holds. Returning true drops the event, and the rest must reach
// Form::eventFilter or the key preview stops working.
bool frmSOFT::eventFilter(QObject* watched, QEvent* event) {
  // While an install (or any other click) is being handled, the list and
  // the category buttons take no input; they still paint.
  if (HandlingClick() && IsInput(event->type()) &&
      (watched == lstFILE || watched == lstFILE->viewport() ||
       Command1.contains(qobject_cast<OptionButton*>(watched))))
    return true;
  return Form::eventFilter(watched, event);
}

frmSOFT_TRIAL::frmSOFT_TRIAL(Context& context)
    : frmSOFT(context, FormKind::HighList,
              Design{.catalogFolder = QStringLiteral("HIGH"), .titleStrip = true}) {
  setObjectName(QStringLiteral("frmSOFT_TRIAL"));
}

void frmSOFT_TRIAL::AfterLoad() {
  // Button 1 is the how-to button.
  if (state().MenuSelection == 8) imgBUTTON(1)->setVisible(false);
}

// The category panel takes the place of the title strip, ending at y 54 above the list's top at
// 64.
frmSOFT_SHARE2::frmSOFT_SHARE2(Context& context)
    : frmSOFT(context, FormKind::FreeList,
              Design{.catalogFolder = QStringLiteral("FREE"), .categoryButtons = true}) {
  setObjectName(QStringLiteral("frmSOFT_SHARE2"));
}

frmSOFT_SHARE3::frmSOFT_SHARE3(Context& context)
    : frmSOFT(context, FormKind::ShareList,
              Design{.catalogFolder = QStringLiteral("SHARE"), .categoryButtons = true}) {
  setObjectName(QStringLiteral("frmSOFT_SHARE3"));
}

// Without a description line the list can run down to y 427, just above the buttons at 440; the
// default list ends at 404 to leave room for the line at 412.
frmHANYOU::frmHANYOU(Context& context)
    : frmSOFT(context, FormKind::GeneralList,
              Design{.catalogFolder = QString(),
                     .titleStrip = true,
                     .infoLine = false,
                     .entriesInCategoryFolders = false,
                     .listPlace = {17, 71, 608, 356}}) {
  setObjectName(QStringLiteral("frmHANYOU"));
}

// Form_Load makes this call, not the base constructor, where the override would not yet be in
// effect. A selection outside 1 to 4 gives an empty name.
QString frmHANYOU::ChooseCatalogFolder() {
  switch (state().MenuSelection) {
    case 1:
      return QStringLiteral("EXCEL");
    case 2:
      return QStringLiteral("FONT");
    case 3:
      return QStringLiteral("SKIN");
    case 4:
      return QStringLiteral("SCR");
    default:
      return QString();
  }
}

// Selection 2, the FONT catalog, shows picture 102; the base class's 100 is left to the other
// title strip.
int frmHANYOU::TitlePicture() { return 100 + state().MenuSelection; }

}  // namespace korimax
