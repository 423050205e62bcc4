// A registry over the recording host with frmMAIN and a minimal sub-window
// standing in for every other kind, on a disc that holds the background
// pictures.
#pragma once

// Mouse events of QTest go through the window system layer, so that they
// reach the control under the pointer with enter and leave events, as real
// ones do.
#ifndef QTEST_QPA_MOUSE_HANDLING
#define QTEST_QPA_MOUSE_HANDLING
#endif

#include "forms/Form.h"
#include "forms/FormRegistry.h"
#include "forms/HoverButtons.h"
#include "forms/MouseCapture.h"
#include "menu/MenuForms.h"
#include "menu/frmMAIN.h"
#include "services/ProgramState.h"
#include "tests/support/RecordingHost.h"

#include <QCloseEvent>
#include <QTest>

#include <functional>
#include <memory>

namespace korimax::test {

// A sub-window with the shared start-up, four buttons (0 is the back
// button) and a hook that tests give the other buttons.
class TestWindow : public Form {
 public:
  TestWindow(Context& context, FormKind kind)
      : Form(context, kind),
        buttons(*this, 600, 610,
                {{8, 8, 100, 30}, {200, 100, 192, 42}, {392, 100, 192, 42}, {200, 300, 50, 50}},
                {QStringLiteral("戻る"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}) {
    buttons.onClick = [this](int index) {
      if (index == 0)
        ReturnTo(FormKind::Main, {.enableMainTimer = true});
      else if (onButton)
        onButton(*this, index);
    };
  }

  // The close box, as the window system delivers it.
  void CloseBox() {
    QCloseEvent event;
    closeEvent(&event);
  }

  int BackButton() const override { return 0; }

  HoverButtons buttons;
  int menuSelectionAtLoad = -1;
  std::function<void(TestWindow&, int)> onButton;

 protected:
  void Form_Load() override {
    SetCaption();
    menuSelectionAtLoad = state().MenuSelection;
    TakePlaceOf(forms().Get(FormKind::Main));
    SetBackgroundPicture(QStringLiteral("MENU\\orgBG.bmp"));
    SetFormIcon();
    buttons.Reset();
  }
};

struct MenuFixture {
  MenuFixture() {
    rec.WriteDiscPicture(QStringLiteral("MENU\\TOP.bmp"), {637, 477}, Qt::darkBlue);
    rec.WriteDiscPicture(QStringLiteral("MENU\\orgBG.bmp"), {637, 477}, Qt::darkGreen);
    RegisterMenuForms(forms);
    for (FormKind kind :
         {FormKind::HighList, FormKind::FreeList, FormKind::ShareList, FormKind::GeneralList,
          FormKind::WallpaperMenu, FormKind::WallpaperViewer, FormKind::PhotoMenu, FormKind::PhotoViewer,
          FormKind::BookMenu, FormKind::ReaderSetup, FormKind::TitleList})
      forms.Register(kind, [kind](Context& c) { return new TestWindow(c, kind); });
  }

  frmMAIN& Main() { return static_cast<frmMAIN&>(forms.Get(FormKind::Main)); }
  TestWindow& Child(FormKind kind) { return static_cast<TestWindow&>(forms.Get(kind)); }
  MouseCapture& capture() { return forms.context().capture; }

  // Loads and shows the main menu and waits until it is on screen.
  frmMAIN& ShowMain() {
    frmMAIN& main = Main();
    main.ShowForm();
    if (!QTest::qWaitForWindowExposed(&main)) qFatal("main menu not exposed");
    Park(main);
    return main;
  }

  // Moves the pointer to a corner of the window where no button lies: a move
  // to the position the pointer has already is dropped by the toolkit, and
  // a case may follow one that ended on the same spot.
  static void Park(QWidget& window) { QTest::mouseMove(&window, QPoint(1, 1)); }

  // Moves the pointer over button i of a set to its centre (lighting it).
  static void Hover(ImageButton* button, QPoint at = QPoint(-1, -1)) {
    if (at == QPoint(-1, -1)) at = button->rect().center();
    QTest::mouseMove(button->window(), button->mapTo(button->window(), at));
  }

  RecordingHost rec;
  ProgramState state;
  FormRegistry forms{rec.host(), state};
};

}  // namespace korimax::test
