// The hover rules of the image buttons, driven by pointer moves through the
// window system layer and by the foreground title of the recording desktop.
#include "services/Caption.h"
#include "tests/menu/MenuFixture.h"

#include "services/ProgramState.h"

#include <QLabel>
#include <QTest>

using namespace korimax;
using namespace korimax::test;

class tst_HoverButtons : public QObject {
  Q_OBJECT
 private slots:
  void borderCountsAsOutside_data();
  void borderCountsAsOutside();
  void litButtonReloadsOnlyOnChange();
  void atMostOneLitAcrossSeveral();
  void neighbourTakesOverOnSecondMove();
  void moveOverAnotherControlReachesTheHolder();
  void leavingTheProgramsWindowsTurnsItBack_data();
  void leavingTheProgramsWindowsTurnsItBack();
  void timerResetsOneButtonPerTick_data();
  void timerResetsOneButtonPerTick();
  void timerIsHalfASecondAndRunsFromLoad();
  void tickOnAnUnknownEntryLeavesTheLitButtonItsCapture();
};

void tst_HoverButtons::borderCountsAsOutside_data() {
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<bool>("lit");
  // Button 0 of the main menu is 192 x 42.
  QTest::newRow("left edge x = 0") << QPoint(0, 20) << false;
  QTest::newRow("top edge y = 0") << QPoint(90, 0) << false;
  QTest::newRow("right edge x = W") << QPoint(192, 20) << false;
  QTest::newRow("bottom edge y = H") << QPoint(90, 42) << false;
  QTest::newRow("just inside top-left") << QPoint(1, 1) << true;
  QTest::newRow("just inside bottom-right") << QPoint(191, 41) << true;
  QTest::newRow("beyond the left edge") << QPoint(-3, 20) << false;
}

void tst_HoverButtons::borderCountsAsOutside() {
  QFETCH(QPoint, at);
  QFETCH(bool, lit);
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  ImageButton* button = main.imgBUTTON(0);

  // Lit first, then the pointer goes to the point under test: the button
  // holds the capture, so the move reaches it wherever it is.
  MenuFixture::Hover(button);
  QCOMPARE(main.ShownPicture()[0], 110);
  MenuFixture::Hover(button, at);

  QCOMPARE(main.ShownPicture()[0], lit ? 110 : 10);
  QCOMPARE(button->picture(), lit ? 110 : 10);
  QCOMPARE(f.capture().Holder(), lit ? button : nullptr);
}

void tst_HoverButtons::litButtonReloadsOnlyOnChange() {
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  ImageButton* button = main.imgBUTTON(3);
  const int before = button->LoadCount();

  for (int x = 20; x <= 60; x += 10) MenuFixture::Hover(button, QPoint(x, 20));
  QCOMPARE(button->LoadCount(), before + 1);  // lit once, then only captured again
  QCOMPARE(f.capture().Holder(), button);

  // Every move outside reloads the normal picture, even when it is shown.
  main.Buttons().imgBUTTON_MouseMove(3, -5, 20);
  main.Buttons().imgBUTTON_MouseMove(3, -6, 20);
  QCOMPARE(button->LoadCount(), before + 3);
  QCOMPARE(main.ShownPicture()[3], 13);
}

void tst_HoverButtons::atMostOneLitAcrossSeveral() {
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  // Across the whole top row and down the left column, in steps of 7 pixels.
  QList<QPoint> path;
  for (int x = 5; x < 632; x += 7) path << QPoint(x, 150);
  for (int y = 150; y < 470; y += 7) path << QPoint(60, y);
  int sawLit = 0;
  for (const QPoint& p : path) {
    QTest::mouseMove(&main, p);
    int lit = 0;
    for (int i = 0; i < frmMAIN::kButtons; ++i) lit += main.ShownPicture()[i] == 110 + i;
    QVERIFY2(lit <= 1, qPrintable(QStringLiteral("%1 lit at %2,%3").arg(lit).arg(p.x()).arg(p.y())));
    sawLit += lit;
  }
  QVERIFY(sawLit > 0);
  // The path ends over button 17 (12, 434, 126 x 37): that one is lit.
  QCOMPARE(main.ShownPicture()[17], 127);
}

void tst_HoverButtons::neighbourTakesOverOnSecondMove() {
  MenuFixture f;
  f.ShowMain();
  TestWindow& w = f.Child(FormKind::HighList);
  w.ShowForm();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  MenuFixture::Park(w);
  // Buttons 1 and 2 touch: 200..392 and 392..584.
  QTest::mouseMove(&w, QPoint(380, 120));
  QCOMPARE(w.buttons.ShownPicture[1], 611);

  QTest::mouseMove(&w, QPoint(400, 120));  // first move over 2 goes to 1
  QCOMPARE(w.buttons.ShownPicture[1], 601);
  QCOMPARE(w.buttons.ShownPicture[2], -1);
  QCOMPARE(f.capture().Holder(), nullptr);

  QTest::mouseMove(&w, QPoint(405, 120));
  QCOMPARE(w.buttons.ShownPicture[2], 612);
  QCOMPARE(f.capture().Holder(), w.buttons.imgBUTTON(2));
}

void tst_HoverButtons::moveOverAnotherControlReachesTheHolder() {
  MenuFixture f;
  f.ShowMain();
  TestWindow& w = f.Child(FormKind::GeneralList);
  auto* label = new QLabel(QStringLiteral("説明"), &w);  // no mouse tracking of its own
  label->setGeometry(200, 160, 300, 60);
  label->show();
  w.ShowForm();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  MenuFixture::Park(w);
  ImageButton* button = w.buttons.imgBUTTON(1);
  MenuFixture::Hover(button);
  QCOMPARE(w.buttons.ShownPicture[1], 611);

  QTest::mouseMove(&w, QPoint(300, 180));  // onto the label
  QCOMPARE(w.buttons.ShownPicture[1], 601);
  QCOMPARE(f.capture().Holder(), nullptr);
}

void tst_HoverButtons::leavingTheProgramsWindowsTurnsItBack_data() {
  QTest::addColumn<bool>("leaveWindow");
  QTest::newRow("leave of the window") << true;
  QTest::newRow("leave of the button alone, no move follows") << false;
}

void tst_HoverButtons::leavingTheProgramsWindowsTurnsItBack() {
  QFETCH(bool, leaveWindow);
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  ImageButton* button = main.imgBUTTON(20);
  MenuFixture::Hover(button);
  QCOMPARE(main.ShownPicture()[20], 130);

  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(leaveWindow ? static_cast<QObject*>(&main) : button, &leave);
  QCoreApplication::processEvents();

  QCOMPARE(main.ShownPicture()[20], 30);
  QCOMPARE(button->picture(), 30);
  QCOMPARE(f.capture().Holder(), nullptr);
}

void tst_HoverButtons::timerResetsOneButtonPerTick_data() {
  QTest::addColumn<QString>("foreground");
  QTest::addColumn<bool>("resets");
  QTest::newRow("the caption") << kCaption << false;
  QTest::newRow("the caption in lower case") << kCaption.toLower() << false;
  QTest::newRow("the caption without its trailing blank") << kCaption.chopped(1) << true;
  QTest::newRow("another program") << QStringLiteral("端末 - bash") << true;
  QTest::newRow("no window in front") << QString() << true;
}

void tst_HoverButtons::timerResetsOneButtonPerTick() {
  QFETCH(QString, foreground);
  QFETCH(bool, resets);
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  f.rec.desktop.foregroundTitle = foreground;
  HoverButtons& set = main.Buttons();

  // Right after load every entry is unknown: one is recorded per tick.
  set.myTimer_Timer();
  QCOMPARE(set.ShownPicture[0], resets ? 10 : -1);
  QCOMPARE(set.ShownPicture[1], -1);
  set.myTimer_Timer();
  QCOMPARE(set.ShownPicture[1], resets ? 11 : -1);
  QCOMPARE(set.ShownPicture[2], -1);

  // A lit button after all are normal: the next tick puts it back and
  // releases the capture, without any mouse move.
  for (int i = 0; i < frmMAIN::kButtons; ++i) set.ShowNormal(i);
  MenuFixture::Hover(main.imgBUTTON(9));
  QCOMPARE(set.ShownPicture[9], 119);
  set.myTimer_Timer();
  QCOMPARE(set.ShownPicture[9], resets ? 19 : 119);
  QCOMPARE(main.imgBUTTON(9)->picture(), resets ? 19 : 119);
  QCOMPARE(f.capture().Holder(), resets ? nullptr : main.imgBUTTON(9));
}

void tst_HoverButtons::timerIsHalfASecondAndRunsFromLoad() {
  MenuFixture f;
  frmMAIN& main = f.Main();
  QVERIFY(main.myTimer().isActive());
  QCOMPARE(main.myTimer().interval(), 500);
  QCOMPARE(main.HoverTimer(), &main.myTimer());

  // The real timer does the work while another program is in front.
  main.ShowForm();
  f.rec.desktop.foregroundTitle = QStringLiteral("Files");
  QTRY_COMPARE_WITH_TIMEOUT(main.ShownPicture()[1], 11, 3000);
}

void tst_HoverButtons::tickOnAnUnknownEntryLeavesTheLitButtonItsCapture() {
  // Another window of ours in front (the unpack's progress window): the
  // tick puts back entry 0, still unknown after load, while button 3 is lit
  // under the pointer; the move that leaves button 3 must still reach it.
  MenuFixture f;
  f.ShowMain();
  TestWindow& w = f.Child(FormKind::HighList);
  w.ShowForm();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  MenuFixture::Park(w);
  ImageButton* back = w.buttons.imgBUTTON(3);
  MenuFixture::Hover(back);
  QCOMPARE(w.buttons.ShownPicture[3], 613);
  QCOMPARE(w.buttons.ShownPicture[0], -1);

  f.rec.desktop.foregroundTitle = QStringLiteral("LHASA");
  w.buttons.myTimer_Timer();
  QCOMPARE(w.buttons.ShownPicture[0], 600);
  QCOMPARE(w.buttons.ShownPicture[3], 613);
  QCOMPARE(f.capture().Holder(), back);

  MenuFixture::Park(w);
  QCOMPARE(w.buttons.ShownPicture[3], 603);
  QCOMPARE(back->picture(), 603);
  QCOMPARE(f.capture().Holder(), nullptr);
}

QTEST_MAIN(tst_HoverButtons)
#include "tst_HoverButtons.moc"
