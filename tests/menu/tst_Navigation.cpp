// The rules every window shares: the opener's rectangle, the back path, the
// close box, one instance per kind, key preview and safe unloading.
#include "services/Caption.h"
#include "tests/menu/MenuFixture.h"

#include "platform/Errors.h"
#include "platform/qt/QtDesktop.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <map>
#include <optional>

using namespace korimax;
using namespace korimax::test;

class tst_Navigation : public QObject {
  Q_OBJECT
 private slots:
  void childTakesTheOpenersRectangle();
  void theFrameIsCountedOnceKnown();
  void aManagerThatPlacesOnlyNewWindows();
  void aServerThatCountsDevicePixels();
  void backToAMovedPosition_data();
  void backToAMovedPosition();
  void closeBoxEndsTheProgram_data();
  void closeBoxEndsTheProgram();
  void referringToAnUnloadedWindowLoadsItHidden();
  void unloadInsideItsOwnHandlerIsSafe();
  void keyPreviewSeesKeysOfEveryControlFirst();  // and the activation event
};

void tst_Navigation::childTakesTheOpenersRectangle() {
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  main.Move(1500, 2250);  // 100, 150 pixels
  QTest::mouseClick(main.imgBUTTON(2), Qt::LeftButton);

  TestWindow& child = f.Child(FormKind::FreeList);
  QVERIFY(child.isVisible());
  QCOMPARE(child.windowTitle(), kCaption);
  QCOMPARE(child.pos(), QPoint(100, 150));
  QCOMPARE(child.frameGeometry(), main.frameGeometry());
  QCOMPARE(child.size(), QSize(637, 477));
  for (int i = 0; i < 4; ++i) QCOMPARE(child.buttons.ShownPicture[i], -1);
}

void tst_Navigation::theFrameIsCountedOnceKnown() {
  // The offscreen platform frames its windows as a window manager would,
  // and tells the frame only once a window is shown.
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  const WindowFrame& frame = f.forms.context().frame;
  QTRY_VERIFY(frame.known);
  const QMargins m = frame.margins;
  QVERIFY(!m.isNull());
  // Re-centred with the frame: 10 pixels above the middle, outer size counted.
  const int outerW = (637 + m.left() + m.right()) * 15;
  const int outerH = (477 + m.top() + m.bottom()) * 15;
  const QPoint centred(qRound(((1280 * 15 - outerW) / 2) / 15.0) + m.left(),
                       qRound(((1024 * 15 - outerH) / 2 - 150) / 15.0) + m.top());
  QTRY_COMPARE(main.geometry().topLeft(), centred);
  QCOMPARE(main.Width(), outerW);
  QCOMPARE(main.Left(), (centred.x() - m.left()) * 15);

  // Client area to client area, both ways, whatever the frame.
  QTest::mouseClick(main.imgBUTTON(2), Qt::LeftButton);
  TestWindow& child = f.Child(FormKind::FreeList);
  QCOMPARE(child.geometry(), main.geometry());
  child.Move(3000, 1500);
  QCOMPARE(child.geometry().topLeft(), QPoint(200 + m.left(), 100 + m.top()));
  QCOMPARE(QPoint(child.Left(), child.Top()), QPoint(3000, 1500));
  QTest::mouseClick(child.buttons.imgBUTTON(0), Qt::LeftButton);
  QCOMPARE(main.geometry().topLeft(), QPoint(200 + m.left(), 100 + m.top()));
}

void tst_Navigation::aManagerThatPlacesOnlyNewWindows() {
  // As weston's X window manager does: a new native window's client area
  // lands 6,27 off the position asked for; after that the manager neither
  // moves it when asked nor tells the toolkit where it is.
  MenuFixture f;
  std::map<WId, QPoint> server;
  f.rec.desktop.framedClientOrigin = [&server](const QWidget& w) -> std::optional<QPoint> {
    if (!w.isVisible() || !w.internalWinId()) return std::nullopt;
    return server.try_emplace(w.internalWinId(), w.geometry().topLeft() + QPoint(6, 27)).first->second;
  };
  const auto at = [&f](const QWidget& w) {
    return f.rec.desktop.framedClientOrigin(w).value_or(QPoint(-1, -1));
  };
  frmMAIN& main = f.ShowMain();
  const WindowFrame& frame = f.forms.context().frame;
  QTRY_VERIFY(frame.placementKnown);
  QCOMPARE(frame.placement, QPoint(6, 27));
  QTRY_VERIFY(frame.known);
  const QMargins m = frame.margins;
  const int outerW = (637 + m.left() + m.right()) * 15;
  const int outerH = (477 + m.top() + m.bottom()) * 15;
  QPoint place(qRound(((1280 * 15 - outerW) / 2) / 15.0) + m.left(),
               qRound(((1024 * 15 - outerH) / 2 - 150) / 15.0) + m.top());
  QTRY_COMPARE_WITH_TIMEOUT(at(main), place, 3000);
  QVERIFY(frame.placesOnlyNewWindows);

  for (int round = 1; round <= 3; ++round) {
    QTest::mouseClick(f.Main().imgBUTTON(2), Qt::LeftButton);
    TestWindow& child = f.Child(FormKind::FreeList);
    QTRY_COMPARE_WITH_TIMEOUT(at(child), place, 3000);
    // A while later the user drags it (the manager says nothing).
    QTest::qWait(1100);
    place += QPoint(40, 30);
    server[child.internalWinId()] = place;
    QTest::mouseClick(child.buttons.imgBUTTON(0), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(at(f.Main()), place, 3000);
  }
}

void tst_Navigation::aServerThatCountsDevicePixels() {
  // As X11 does, read as the Qt host reads it: on a scaled screen the
  // server's pixels are not the toolkit's. Runs unscaled and, as
  // tst_Navigation_scale2, _scale1_5 and _screen1_25, on scaled screens. The
  // user drags the list to odd device pixels; the main menu comes back
  // where the list was, on the screen.
  MenuFixture f;
  std::map<WId, QPoint> dragged;  // device pixels
  const auto native = [&dragged](const QWidget& w) {
    const auto it = dragged.find(w.internalWinId());
    return it != dragged.end() ? it->second : w.geometry().topLeft() * w.devicePixelRatioF();
  };
  f.rec.desktop.framedClientOrigin = [&native](const QWidget& w) -> std::optional<QPoint> {
    if (!w.isVisible() || !w.internalWinId()) return std::nullopt;
    return LogicalFromNative(native(w), w);
  };
  frmMAIN& main = f.ShowMain();
  const WindowFrame& frame = f.forms.context().frame;
  QTRY_VERIFY(frame.known);
  QPoint place = main.ClientOrigin();
  const QRect screen(QPoint(), f.rec.desktop.screen);
  QVERIFY(screen.contains(QRect(place, main.size())));

  for (int round = 1; round <= 3; ++round) {
    QTest::mouseClick(f.Main().imgBUTTON(2), Qt::LeftButton);
    TestWindow& child = f.Child(FormKind::FreeList);
    QTRY_COMPARE(child.ClientOrigin(), place);
    QCOMPARE(child.geometry().topLeft(), place);
    const QPoint to = native(child) + QPoint(41, 31) * round;
    dragged[child.internalWinId()] = to;
    place = LogicalFromNative(to, child);
    child.move(place);  // what the toolkit hears of the drag
    QTest::mouseClick(child.buttons.imgBUTTON(0), Qt::LeftButton);
    dragged.clear();
    frmMAIN& back = f.Main();
    QTRY_COMPARE(back.ClientOrigin(), place);
    QCOMPARE(back.geometry().topLeft(), place);
    QVERIFY(screen.contains(QRect(place, back.size())));
  }
  // Rounding between the two kinds of pixels never looked like a manager
  // that leaves mapped windows where they are.
  QVERIFY(!frame.placesOnlyNewWindows);
}

void tst_Navigation::backToAMovedPosition_data() {
  QTest::addColumn<int>("button");
  QTest::addColumn<bool>("menuUnloaded");
  QTest::addColumn<int>("kind");
  QTest::newRow("button 0, menu hidden") << 0 << false << int(FormKind::HighList);
  QTest::newRow("button 5, menu unloaded") << 5 << true << int(FormKind::WallpaperMenu);
  QTest::newRow("button 8, menu unloaded") << 8 << true << int(FormKind::GeneralList);
}

void tst_Navigation::backToAMovedPosition() {
  QFETCH(int, button);
  QFETCH(bool, menuUnloaded);
  QFETCH(int, kind);
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  const QPoint centred = main.pos();
  QPointer<frmMAIN> first = &main;
  MenuFixture::Hover(main.imgBUTTON(button));
  QTest::mouseClick(main.imgBUTTON(button), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(first.isNull(), menuUnloaded);

  TestWindow& child = f.Child(static_cast<FormKind>(kind));
  QPointer<TestWindow> childAlive = &child;
  QVERIFY(QTest::qWaitForWindowExposed(&child));
  child.move(40, 60);  // the user drags the window
  MenuFixture::Park(child);
  QTest::mouseClick(child.buttons.imgBUTTON(0), Qt::LeftButton);

  QVERIFY(f.forms.IsLoaded(FormKind::Main));
  frmMAIN& back = f.Main();
  QCOMPARE(&back == first.data(), !menuUnloaded);
  QVERIFY(back.isVisible());
  QCOMPARE(back.pos(), QPoint(40, 60));
  QVERIFY(back.pos() != centred);
  QVERIFY(back.myTimer().isActive());
  QVERIFY(!f.forms.IsLoaded(static_cast<FormKind>(kind)));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(childAlive.isNull());
  // A hidden menu kept its state; an unloaded one starts afresh.
  QCOMPARE(back.CurrentButton, menuUnloaded ? -1 : button);
  for (int i = 0; i < frmMAIN::kButtons; ++i) {
    const int expected = (!menuUnloaded && i == button) ? 10 + i : -1;
    QCOMPARE(back.ShownPicture()[i], expected);
  }
  // The clicked button lights up again at the first hover.
  MenuFixture::Park(back);
  MenuFixture::Hover(back.imgBUTTON(button));
  QCOMPARE(back.ShownPicture()[button], 110 + button);
  QCOMPARE(f.rec.desktop.endCalls.size(), 0);
}

void tst_Navigation::closeBoxEndsTheProgram_data() {
  QTest::addColumn<bool>("mainHidden");
  QTest::newRow("sub-window over the hidden menu") << true;
  QTest::newRow("sub-window two levels down, menu unloaded") << false;
}

void tst_Navigation::closeBoxEndsTheProgram() {
  QFETCH(bool, mainHidden);
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  TestWindow* child = nullptr;
  if (mainHidden) {
    QTest::mouseClick(main.imgBUTTON(4), Qt::LeftButton);
    child = &f.Child(FormKind::PhotoMenu);
  } else {
    QTest::mouseClick(main.imgBUTTON(5), Qt::LeftButton);
    TestWindow& wall = f.Child(FormKind::WallpaperMenu);
    // The viewer, opened by the wallpaper menu, which unloads itself.
    TestWindow& viewer = f.Child(FormKind::WallpaperViewer);
    viewer.ShowForm();
    wall.Unload();
    child = &viewer;
  }
  QVERIFY(child->isVisible());
  QVERIFY_THROWS_EXCEPTION(ProgramEnded, child->CloseBox());
  QCOMPARE(f.rec.desktop.endCalls, QList<int>{0});
}

void tst_Navigation::referringToAnUnloadedWindowLoadsItHidden() {
  MenuFixture f;
  QVERIFY(!f.forms.IsLoaded(FormKind::BookMenu));
  TestWindow& a = f.Child(FormKind::BookMenu);  // loads the main menu too
  QVERIFY(f.forms.IsLoaded(FormKind::Main));
  QVERIFY(!a.isVisible());
  QVERIFY(!f.Main().isVisible());
  QCOMPARE(&f.Child(FormKind::BookMenu), &a);  // one instance per kind
  f.state.MenuSelection = 5;
  a.Unload();
  QVERIFY(!f.forms.IsLoaded(FormKind::BookMenu));
  TestWindow& b = f.Child(FormKind::BookMenu);
  QCOMPARE(b.menuSelectionAtLoad, 5);  // a fresh load ran its start-up again
}

void tst_Navigation::unloadInsideItsOwnHandlerIsSafe() {
  MenuFixture f;
  f.ShowMain();
  TestWindow& w = f.Child(FormKind::HighList);
  w.ShowForm();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QPointer<TestWindow> alive = &w;
  bool aliveAfterEvents = false;
  w.onButton = [&](TestWindow& self, int) {
    self.Unload();
    self.host().desktop.ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    aliveAfterEvents = !alive.isNull();
    self.buttons.ShownPicture[2] = 42;  // touches the window after the unload
    self.SetCaption();
  };
  QTest::mouseClick(w.buttons.imgBUTTON(1), Qt::LeftButton);
  QVERIFY(aliveAfterEvents);
  QVERIFY(!f.forms.IsLoaded(FormKind::HighList));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(alive.isNull());  // deleted once the handler had returned
}

namespace {
class KeyWindow : public TestWindow {
 public:
  KeyWindow(Context& c) : TestWindow(c, FormKind::WallpaperViewer) {
    list = new QListWidget(this);
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    list->setGeometry(10, 100, 200, 100);
    edit = new QLineEdit(this);
    edit->setGeometry(10, 250, 200, 20);
  }
  QListWidget* list;
  QLineEdit* edit;
  QList<int> keys;
  bool swallow = false;
  int activations = 0;

 protected:
  void Form_Activate() override { ++activations; }
  void Form_KeyPress(int& keyAscii) override {
    keys << keyAscii;
    if (swallow) keyAscii = 0;
  }
};
}  // namespace

void tst_Navigation::keyPreviewSeesKeysOfEveryControlFirst() {
  MenuFixture f;
  f.forms.Register(FormKind::WallpaperViewer, [](Context& c) { return new KeyWindow(c); });
  auto& w = static_cast<KeyWindow&>(f.forms.Get(FormKind::WallpaperViewer));
  w.ShowForm();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  QCOMPARE(w.activations, 1);

  w.edit->setFocus();
  QTest::keyClick(w.edit, Qt::Key_Return);
  QTest::keyClicks(w.edit, QStringLiteral("x"));
  QCOMPARE(w.keys, (QList<int>{13, 'x'}));  // once each, though Enter travels on
  QCOMPARE(w.edit->text(), QStringLiteral("x"));

  w.list->setFocus();
  QTest::keyClick(w.list, Qt::Key_Down);  // no character: no key press event
  QTest::keyClick(w.list, Qt::Key_Enter);
  QCOMPARE(w.keys, (QList<int>{13, 'x', 13}));

  w.swallow = true;
  w.edit->setFocus();
  QTest::keyClicks(w.edit, QStringLiteral("y"));
  QCOMPARE(w.edit->text(), QStringLiteral("x"));  // swallowed by the window
  QCOMPARE(w.keys.last(), int('y'));
}

QTEST_MAIN(tst_Navigation)
#include "tst_Navigation.moc"
