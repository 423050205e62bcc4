// The placement rules without a window: what is learned from the first new
// window a manager frames, how a window the manager did not put where it
// was asked goes right, and where the client area is said to be meanwhile.
#include "forms/WindowPlacement.h"

#include <QStringList>
#include <QtTest>

#include <optional>

namespace korimax::test {
namespace {

QString At(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

// A window whose display server the test plays: `server` is where it has
// the client area. Every request of the placement is logged.
class ScriptedWindow : public WindowPlacement::Window {
 public:
  bool Shown() const override { return shown; }
  QPoint Position() const override { return position; }
  std::optional<QPoint> ServerClientOrigin() const override { return server; }
  void SetPosition(QPoint p) override {
    position = p;
    log << "set " + At(p);
  }
  void Remap(QPoint p) override {
    position = p;
    log << "remap " + At(p);
  }
  void RenewNativeWindow(QPoint p) override {
    position = p;
    log << "renew " + At(p);
  }
  void WatchPlacement(unsigned placement) override { watched = placement; }
  void FrameGuessed(const QMargins& m) override {
    log << QStringLiteral("frame %1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
  }

  bool shown = false;
  QPoint position;
  std::optional<QPoint> server;
  QStringList log;
  unsigned watched = 0;  // the placement the last watch was for
};

// A window placed at `target` while hidden, then mapped, the manager
// putting its client area `offset` off the position asked for.
struct Mapped {
  Mapped(QPoint target, QPoint offset, bool frameKnown = false) {
    frame.known = frameKnown;
    placement.Place(target);
    window.shown = true;
    window.server = window.position + offset;
    placement.Shown();
    window.log.clear();
  }
  WindowFrame frame;
  ScriptedWindow window;
  WindowPlacement placement{window, frame};
};

const QPoint kTarget(400, 300);

}  // namespace

class tst_WindowPlacement : public QObject {
  Q_OBJECT
 private slots:
  void theFirstNewWindowTeachesTheOffset_data();
  void theFirstNewWindowTeachesTheOffset();
  void aLearnedOffsetIsAskedFor();
  void aManagerThatDoesNotMoveMappedWindows();
  void theClientOriginMeanwhile();
  void aWindowShownAgainGetsANewNativeWindow_data();
  void aWindowShownAgainGetsANewNativeWindow();
};

void tst_WindowPlacement::theFirstNewWindowTeachesTheOffset_data() {
  QTest::addColumn<QPoint>("offset");  // where the manager put the client area, off the place asked
  QTest::addColumn<bool>("frameKnown");
  QTest::addColumn<bool>("late");
  QTest::addColumn<bool>("learned");
  QTest::addColumn<QPoint>("placement");
  QTest::addColumn<QStringList>("log");
  const QStringList none;
  QTest::newRow("static gravity") << QPoint() << false << false << true << QPoint() << none;
  QTest::newRow("frame corner put there, no frame reported")
      << QPoint(6, 27) << false << false << true << QPoint(6, 27)
      << QStringList{"set 394,273", "frame 6,27,6,6"};
  QTest::newRow("frame corner put there, frame reported")
      << QPoint(6, 27) << true << false << true << QPoint(6, 27) << QStringList{"set 394,273"};
  QTest::newRow("the largest frame") << QPoint(64, 128) << true << false << true << QPoint(64, 128)
                                     << QStringList{"set 336,172"};
  QTest::newRow("frame not yet in place")
      << QPoint(-400, -300) << false << false << false << QPoint() << none;
  QTest::newRow("wider than a frame") << QPoint(65, 0) << false << false << false << QPoint() << none;
  QTest::newRow("placed its own way, seen late")
      << QPoint(-400, -300) << false << true << true << QPoint() << QStringList{"set 400,300"};
}

void tst_WindowPlacement::theFirstNewWindowTeachesTheOffset() {
  QFETCH(QPoint, offset);
  QFETCH(bool, frameKnown);
  QFETCH(bool, late);
  QFETCH(bool, learned);
  QFETCH(QPoint, placement);
  QFETCH(QStringList, log);
  Mapped m(kTarget, offset, frameKnown);
  QCOMPARE(m.window.log, QStringList{});
  m.placement.Check(m.window.watched, late);
  QCOMPARE(m.frame.placementKnown, learned);
  QCOMPARE(m.frame.placement, placement);
  QCOMPARE(m.window.log, log);
  QVERIFY(!m.frame.placesOnlyNewWindows);
}

void tst_WindowPlacement::aLearnedOffsetIsAskedFor() {
  // Placed again after the offset is known: the manager adds it, the window
  // lands where it was meant to, nothing more is asked or learned.
  Mapped m(kTarget, QPoint(6, 27));
  m.placement.Check(m.window.watched, false);
  m.window.server = m.window.position + QPoint(6, 27);  // carried out the correction
  m.placement.Check(m.window.watched, true);
  m.window.log.clear();

  m.placement.Place(QPoint(100, 80));
  QCOMPARE(m.window.log, QStringList{"set 94,53"});
  m.window.server = m.window.position + QPoint(6, 27);
  m.placement.Check(m.window.watched, false);
  m.placement.Check(m.window.watched, true);
  QCOMPARE(m.window.log, QStringList{"set 94,53"});
  QCOMPARE(m.frame.placement, QPoint(6, 27));
  QCOMPARE(m.placement.ClientOrigin(), QPoint(100, 80));
}

void tst_WindowPlacement::aManagerThatDoesNotMoveMappedWindows() {
  Mapped m(kTarget, QPoint());
  m.placement.Check(m.window.watched, false);  // offset 0 learned
  m.placement.Place(QPoint(100, 80));
  QCOMPARE(m.window.log, QStringList{"set 100,80"});
  // The manager leaves the window where it was: an early look waits, a
  // late one takes it for a manager that places only new windows and maps
  // the window afresh there.
  m.placement.Check(m.window.watched, false);
  QVERIFY(!m.frame.placesOnlyNewWindows);
  m.placement.Check(m.window.watched, true);
  QVERIFY(m.frame.placesOnlyNewWindows);
  QCOMPARE(m.window.log, (QStringList{"set 100,80", "remap 100,80"}));
  // Mapped afresh and still elsewhere: once more, then it stays where the
  // manager has it.
  for (int map = 0; map < 2; ++map) {
    m.placement.Shown();
    m.placement.Check(m.window.watched, true);
  }
  QCOMPARE(m.window.log, (QStringList{"set 100,80", "remap 100,80", "remap 100,80"}));
  QCOMPARE(m.placement.ClientOrigin(), kTarget);
  // A later placement is carried out by mapping afresh at once.
  m.placement.Place(QPoint(10, 20));
  QCOMPARE(m.window.log.last(), "remap 10,20");
}

void tst_WindowPlacement::theClientOriginMeanwhile() {
  WindowFrame frame;
  ScriptedWindow window;
  WindowPlacement placement(window, frame);
  window.position = QPoint(5, 6);
  QCOMPARE(placement.ClientOrigin(), QPoint(5, 6));  // hidden, never placed: the toolkit's
  placement.Place(kTarget);
  QCOMPARE(placement.ClientOrigin(), kTarget);  // hidden: the place asked for
  window.shown = true;
  window.server = QPoint(1, 2);
  placement.Shown();
  const unsigned first = window.watched;
  QCOMPARE(placement.ClientOrigin(), kTarget);  // under way: where it is being put
  placement.Check(first, false);                // learns the manager's way
  window.server = kTarget;
  placement.Check(first, true);
  QCOMPARE(placement.ClientOrigin(), kTarget);

  placement.Place(QPoint(50, 60));
  QVERIFY(window.watched != first);
  window.log.clear();
  placement.Check(first, true);  // an older placement's look stands down
  QCOMPARE(window.log, QStringList{});
  QCOMPARE(placement.ClientOrigin(), QPoint(50, 60));
  // The user drags it before the manager has said where it went: where the
  // server has it is where it is, and nothing puts it back.
  window.server = QPoint(70, 90);
  placement.Moved(QPoint(70, 90));
  QCOMPARE(placement.ClientOrigin(), QPoint(70, 90));
  placement.Check(window.watched, true);
  QCOMPARE(window.log, QStringList{});
  window.server.reset();  // a server that cannot tell: the toolkit's
  QCOMPARE(placement.ClientOrigin(), QPoint(50, 60));
}

void tst_WindowPlacement::aWindowShownAgainGetsANewNativeWindow_data() {
  QTest::addColumn<bool>("placesOnlyNewWindows");
  QTest::addColumn<bool>("shownBefore");
  QTest::addColumn<QStringList>("log");
  QTest::newRow("manager places only new windows") << true << true << QStringList{"renew 400,300"};
  QTest::newRow("a manager that moves windows") << false << true << QStringList{};
  QTest::newRow("never shown") << true << false << QStringList{};
}

void tst_WindowPlacement::aWindowShownAgainGetsANewNativeWindow() {
  QFETCH(bool, placesOnlyNewWindows);
  QFETCH(bool, shownBefore);
  QFETCH(QStringList, log);
  WindowFrame frame;
  frame.placementKnown = true;
  frame.placesOnlyNewWindows = placesOnlyNewWindows;
  ScriptedWindow window;
  WindowPlacement placement(window, frame);
  if (shownBefore) {
    window.shown = true;
    placement.Shown();
    window.shown = false;  // hidden again
  }
  placement.Place(kTarget);
  window.log.clear();
  placement.BeforeShow();
  QCOMPARE(window.log, log);
}

}  // namespace korimax::test

QTEST_GUILESS_MAIN(korimax::test::tst_WindowPlacement)
#include "tst_WindowPlacement.moc"
