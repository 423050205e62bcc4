// The keyboard over the image buttons: Tab and Shift+Tab move among them and
// light the focused one as the pointer does, Enter and Space press it, Esc
// presses the window's back button; the window's activation lights nothing,
// and a key the key preview acted on is not pressed again.
#include "tests/menu/MenuFixture.h"

#include <QTest>

using namespace korimax;
using namespace korimax::test;

namespace {

// A window whose key preview steps on Enter, as the wallpaper viewer does.
class EnterWindow : public TestWindow {
 public:
  explicit EnterWindow(Context& context) : TestWindow(context, FormKind::WallpaperViewer) {}
  int steps = 0;

 protected:
  void Form_KeyPress(int& keyAscii) override {
    if (keyAscii != 13) return;
    ClickScope scope(*this);
    if (!scope) return;
    ++steps;
  }
};

void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
  QTest::keyClick(target, key, modifiers);
}

}  // namespace

class tst_Keyboard : public QObject {
  Q_OBJECT
 private slots:
  void tabMovesAndLightsTheFocusedButton();
  void keysPressTheFocusedButton_data();
  void keysPressTheFocusedButton();
  void escapePressesTheBackButton();
  void keyPreviewThatActsKeepsTheButtonFromPressing();
  void backButtonsOfTheWindows();
};

void tst_Keyboard::tabMovesAndLightsTheFocusedButton() {
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  QVERIFY(QTest::qWaitForWindowActive(&main));
  // The activation alone lights nothing and leaves the start-up state.
  for (int i = 0; i < frmMAIN::kButtons; ++i) QCOMPARE(main.ShownPicture()[i], -1);

  Press(main, Qt::Key_Tab);
  QCOMPARE(main.focusWidget(), main.imgBUTTON(0));
  QCOMPARE(main.imgBUTTON(0)->picture(), 110);
  QCOMPARE(main.ShownPicture()[0], 110);
  Press(main, Qt::Key_Tab);
  QCOMPARE(main.focusWidget(), main.imgBUTTON(1));
  QCOMPARE(main.imgBUTTON(1)->picture(), 111);
  QCOMPARE(main.imgBUTTON(0)->picture(), 10);
  QCOMPARE(main.ShownPicture()[0], 10);
  Press(main, Qt::Key_Backtab, Qt::ShiftModifier);
  Press(main, Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(main.focusWidget(), main.imgBUTTON(21));  // wraps to the last
  QCOMPARE(main.imgBUTTON(21)->picture(), 131);
  QCOMPARE(main.imgBUTTON(1)->picture(), 11);
}

void tst_Keyboard::keysPressTheFocusedButton_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Return") << int(Qt::Key_Return);
  QTest::newRow("Enter") << int(Qt::Key_Enter);
  QTest::newRow("Space") << int(Qt::Key_Space);
}

void tst_Keyboard::keysPressTheFocusedButton() {
  QFETCH(int, key);
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  QVERIFY(QTest::qWaitForWindowActive(&main));
  // Before Tab no button has the focus: the key presses nothing.
  Press(main, Qt::Key(key));
  QVERIFY(!f.forms.IsLoaded(FormKind::FreeList));
  QVERIFY(main.isVisible());

  for (int i = 0; i < 3; ++i) Press(main, Qt::Key_Tab);
  QCOMPARE(main.focusWidget(), main.imgBUTTON(2));
  Press(main, Qt::Key(key));
  QVERIFY(f.forms.IsLoaded(FormKind::FreeList));
  TestWindow& list = f.Child(FormKind::FreeList);
  QVERIFY(list.isVisible());
  QVERIFY(!main.isVisible());
  QVERIFY(!main.myTimer().isActive());  // as after a click
  QCOMPARE(main.CurrentButton, 2);
}

void tst_Keyboard::escapePressesTheBackButton() {
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  QTest::mouseClick(main.imgBUTTON(2), Qt::LeftButton);
  TestWindow& list = f.Child(FormKind::FreeList);
  QVERIFY(QTest::qWaitForWindowActive(&list));
  list.Move(4500, 3000);
  Press(list, Qt::Key_Escape);
  QVERIFY(!f.forms.IsLoaded(FormKind::FreeList));
  QVERIFY(main.isVisible());
  QCOMPARE(QPoint(main.Left(), main.Top()), QPoint(4500, 3000));
  QVERIFY(main.myTimer().isActive());
  // The main menu has no back button: Esc leaves it as it is.
  QVERIFY(QTest::qWaitForWindowActive(&main));
  Press(main, Qt::Key_Escape);
  QVERIFY(main.isVisible());
  QVERIFY(f.rec.desktop.endCalls.isEmpty());
}

void tst_Keyboard::keyPreviewThatActsKeepsTheButtonFromPressing() {
  MenuFixture f;
  f.forms.Register(FormKind::WallpaperViewer, [](Context& c) { return new EnterWindow(c); });
  f.ShowMain();
  auto& viewer = static_cast<EnterWindow&>(f.forms.Get(FormKind::WallpaperViewer));
  int pressed = -1;
  viewer.onButton = [&](TestWindow&, int index) { pressed = index; };
  viewer.ShowForm();
  QVERIFY(QTest::qWaitForWindowActive(&viewer));
  Press(viewer, Qt::Key_Tab);
  Press(viewer, Qt::Key_Tab);
  QCOMPARE(viewer.focusWidget(), viewer.buttons.imgBUTTON(1));
  Press(viewer, Qt::Key_Return);
  QCOMPARE(viewer.steps, 1);
  QCOMPARE(pressed, -1);
  Press(viewer, Qt::Key_Space);  // no character the preview acts on
  QCOMPARE(pressed, 1);
  QCOMPARE(viewer.steps, 1);
}

void tst_Keyboard::backButtonsOfTheWindows() {
  // Every window's 戻る among its image buttons.
  MenuFixture f;
  struct Probe : Form {
    Probe(Context& c, FormKind k) : Form(c, k) {}
    void Form_Load() override {}
  };
  const QList<QPair<FormKind, int>> table = {
      {FormKind::Main, -1},      {FormKind::HighList, 3},        {FormKind::FreeList, 3},
      {FormKind::ShareList, 3},  {FormKind::GeneralList, 3},     {FormKind::WallpaperMenu, 7},
      {FormKind::PhotoMenu, 15}, {FormKind::WallpaperViewer, 2}, {FormKind::PhotoViewer, 2},
      {FormKind::BookMenu, 6},   {FormKind::ReaderSetup, 0},     {FormKind::TitleList, 0},
  };
  for (const auto& [kind, back] : table) {
    Probe probe(f.forms.context(), kind);
    QCOMPARE(probe.BackButton(), back);
  }
}

QTEST_MAIN(tst_Keyboard)
#include "tst_Keyboard.moc"
