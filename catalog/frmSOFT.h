// The four software list windows, one design: a list of one category's
// entries in a Gothic face, the selected entry's description on a pale-yellow
// line, six category buttons in two of them, and the image buttons DLL
// set-up, how-to, install and back.
#pragma once

#include "catalog/Catalog.h"
#include "forms/BusyGuard.h"
#include "forms/Form.h"
#include "forms/HoverButtons.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QVector>

namespace korimax {

// A graphical option button: a flat face in its own background colour with
// a caption that may be bold, drawn sunken while it is the pressed one.
class OptionButton : public QAbstractButton {
  Q_OBJECT
 public:
  OptionButton(QWidget* parent, const QString& caption);
  QColor BackColor() const { return backColor_; }
  void SetBackColor(const QColor& color);
  void SetBold(bool bold);
  bool Bold() const { return font().bold(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor backColor_{0xC0, 0xC0, 0xC0};
};

class frmSOFT : public Form {
  Q_OBJECT
 public:
  static constexpr int kNormalBase = 600;
  static constexpr int kHighlightBase = 610;

  // The differences between the four windows.
  struct Design {
    QString catalogFolder;  // empty: chosen by MenuSelection
    bool titleStrip = false;
    bool categoryButtons = false;
    bool infoLine = true;
    bool entriesInCategoryFolders = true;  // F\CategoryName rather than F
    QRect listPlace{8, 64, 621, 340};
  };

  frmSOFT(Context& context, FormKind kind, Design design);
  ~frmSOFT() override;

  // Controls, named as the window names them. lblINFO, imgTITLE and
  // ButtonBase are null where the window has none; Command1 is then empty.
  QListWidget* lstFILE = nullptr;
  QLabel* lblINFO = nullptr;
  QLabel* imgTITLE = nullptr;
  QFrame* ButtonBase = nullptr;
  QVector<OptionButton*> Command1;
  HoverButtons buttons;
  ImageButton* imgBUTTON(int i) const { return buttons.imgBUTTON(i); }
  QVector<int>& ShownPicture() { return buttons.ShownPicture; }

  // The catalog tables with CurrentCategory, and the window's state.
  Catalog catalog;
  bool IsBusy() const { return busy_.IsSet(); }
  QString CatalogFolder;

  void Command1_Click(int index);
  void lstFILE_Click();
  void lstFILE_DblClick();
  void lstFILE_KeyPress(int keyAscii);
  void imgBUTTON_Click(int index);

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_KeyPress(int& keyAscii) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The catalog folder; frmHANYOU takes it from MenuSelection.
  virtual QString ChooseCatalogFolder() { return design_.catalogFolder; }
  // The picture of the title strip.
  virtual int TitlePicture() { return 100; }
  // Last step of the opening, after the first list.
  virtual void AfterLoad() {}

 private:
  void FillList(int category);
  void InstallSelected();

  Design design_;
  Busy busy_;
};

class frmSOFT_TRIAL : public frmSOFT {
  Q_OBJECT
 public:
  explicit frmSOFT_TRIAL(Context& context);

 protected:
  // Opened after a window that left 8 in MenuSelection: no how-to button.
  void AfterLoad() override;
};

class frmSOFT_SHARE2 : public frmSOFT {
  Q_OBJECT
 public:
  explicit frmSOFT_SHARE2(Context& context);
};

class frmSOFT_SHARE3 : public frmSOFT {
  Q_OBJECT
 public:
  explicit frmSOFT_SHARE3(Context& context);
};

class frmHANYOU : public frmSOFT {
  Q_OBJECT
 public:
  explicit frmHANYOU(Context& context);

 protected:
  QString ChooseCatalogFolder() override;
  int TitlePicture() override;
};

}  // namespace korimax
