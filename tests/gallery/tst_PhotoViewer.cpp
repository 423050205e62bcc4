// The photo viewer: index pages, thumbnail clicks, stepping over the photos
// and the profile page, the way back to the right page, missing pictures,
// counts the index file can announce, and the ways out.
#include "tests/gallery/GalleryFixture.h"

#include "gallery/GalleryLayout.h"
#include "gallery/frmIDOL.h"
#include "gallery/frmIDOL_ALL.h"

#include <QPointer>
#include <QScrollBar>
#include <QtTest>

using namespace korimax;
using namespace korimax::test;

namespace {
// Sets 1 to 7 of the test disc.
const QString kIdolIni = QStringLiteral(
    "A_,30,thirty\r\n"
    "B_,12,twelve\r\n"
    "C_,13,thirteen\r\n"
    "D_,0,none\r\n"
    "E_,2147483647,largest\r\n"
    "   \r\n"
    "H_,14,holes\r\n"
    "K_,-4,negative\r\n"
    "T_,2\r\n");

// The lines end in CR LF as written to the disc. The text box gives them back with plain LF, so
// steppingOverPhotosAndProfile converts this text before it compares.
const QString kProfile = QStringLiteral("名前：春野さくら\r\n誕生日：4月1日\r\n趣味：写真");

struct PhotoFixture : GalleryFixture {
  PhotoFixture() {
    rec.WriteDiscText(kPhotoIndexPath, kIdolIni);
    WritePhotos("A_", 30);
    WritePhotos("B_", 12);
    WritePhotos("C_", 13);
    // The two gaps lie at different numbers on purpose of telling them apart: photo 14 can still
    // be opened from its empty slot, and photo 2 still has a thumbnail on page 1.
    WritePhotos("H_", 14, /*missingThumbs=*/{14}, /*missingPhotos=*/{2});
    rec.WriteDiscText(ProfilePath("A_"), kProfile);
  }
  frmIDOL_ALL& Viewer(int set) { return Open<frmIDOL_ALL>(FormKind::PhotoViewer, set); }
};

// The photo numbers shown in the twelve slots, 0 for a hidden slot; checks
// on the way that each shown thumbnail sits in its slot with its own colour
// (an empty slot, whose thumbnail could not be loaded, with none).
QList<int> ShownSlots(frmIDOL_ALL& viewer) {
  // A failed check returns the single entry -1 (wrong colour) or -2 (wrong place). Such a list
  // can't equal a twelve-entry expectation, so the caller's QCOMPARE fails and prints the code.
  QList<int> shown;
  for (int s = 0; s < kSlotsPerPage; ++s) {
    PictureBox* thumb = viewer.imgPICT[s];
    if (!thumb->isVisible()) {
      shown << 0;
      continue;
    }
    // Hidden slots have been skipped by now, so the number is at most the set's count. The largest
    // count here is 2147483647, which still fits an int.
    const int photo = static_cast<int>(PhotoOfSlot(viewer.PageNumber, s));
    if (!thumb->Picture().isNull() && !IsColour(thumb->Picture(), ColourOf(photo))) return {-1};
    if (thumb->pos() != ThumbnailPlace(s, thumb->size())) return {-2};
    shown << photo;
  }
  return shown;
}

// The window's own background at a point that no control covers.
QColor BackgroundAt(QWidget& window) {
  // childAt passes over hidden children, so thumbnails that are merely hidden don't matter. If a
  // visible control covers the point, the invalid colour returned equals none of the expected ones
  // and the comparison fails instead of sampling the control.
  const QPoint p(8, 250);
  if (window.childAt(p)) return QColor();
  return window.grab().toImage().pixelColor(p);
}

// Gives the twelve-slot list that ShownSlots should return, padded with 0 for hidden slots.
// Range(25, 30) is six numbers and six zeros; Range(1, 0) skips the loop and is twelve zeros, an
// empty page.
QList<int> Range(int from, int to) {
  QList<int> list;
  // The counter has 64 bits because `to` can be 2147483647: an int could never pass it, and
  // stepping beyond it would overflow.
  for (qint64 i = from; i <= to; ++i) list << int(i);
  while (list.size() < kSlotsPerPage) list << 0;
  return list;
}
}  // namespace

// Each test, and each data row, builds its own PhotoFixture, so disc, clipboard record and viewer
// start fresh and the order of tests doesn't matter. In the viewer, ViewMode 0 is the index and 1
// the picture view; imgBUTTON 0 steps back, 1 steps forward and 2 leaves the current view.
class tst_PhotoViewer : public QObject {
  Q_OBJECT
 private slots:
  void indexPages_data();
  void indexPages();
  void thumbnailsArePointingHands();
  void thumbnailClickOpensThatPhoto();
  void steppingOverPhotosAndProfile();
  void profilePageCanBeReadAndLeft();
  void photoStandsOnBlackAndTheIndexOnItsBackground();
  void backReturnsToThePageOfTheLastPhoto_data();
  void backReturnsToThePageOfTheLastPhoto();
  void missingThumbnailLeavesItsSlotEmpty();
  void missingPhotoKeepsThePrevious();
  void missingProfileTextKeepsTheBox();
  void largestCountPagesWithoutOverflow();
  void highResolutionButtonIsGuarded();
  void backFromIndexOpensAFreshMenuHere();
  void unreadableSetEndsTheProgram_data();
  void unreadableSetEndsTheProgram();
};

void tst_PhotoViewer::indexPages_data() {
  QTest::addColumn<int>("set");
  QTest::addColumn<QString>("steps");  // N / B on the index view
  QTest::addColumn<QString>("number");
  QTest::addColumn<QList<int>>("shownSlots");

  QTest::newRow("12 photos: one full page") << 2 << ""
                                            << "  1/  1" << Range(1, 12);
  QTest::newRow("12 photos: NEXT >> redraws it") << 2 << "N"
                                                 << "  1/  1" << Range(1, 12);
  QTest::newRow("12 photos: << BACK redraws it") << 2 << "B"
                                                 << "  1/  1" << Range(1, 12);
  // 13 photos fill one page of twelve and leave one over, so page 2 shows photo 13 in slot 0 and
  // hides the other eleven.
  QTest::newRow("13 photos: page 2 holds one, top left") << 3 << "N"
                                                         << "  2/  2" << Range(13, 13);
  QTest::newRow("30 photos: first page") << 1 << ""
                                         << "  1/  3" << Range(1, 12);
  // Stepping back from page 1 wraps to page 3, which starts at photo 2 * 12 + 1 = 25 and holds the
  // remaining six.
  QTest::newRow("30 photos: << BACK to the last page") << 1 << "B"
                                                       << "  3/  3" << Range(25, 30);
  QTest::newRow("30 photos: << BACK from page 2 to page 1") << 1 << "NB"
                                                            << "  1/  3" << Range(1, 12);
  // The pages run 1, 2, 3 and then 1 again.
  QTest::newRow("30 photos: NEXT >> past the last wraps") << 1 << "NNN"
                                                          << "  1/  3" << Range(1, 12);
  // An empty set still counts as one page, so both buttons wrap onto that page and the label never
  // reads 0.
  QTest::newRow("no photos: one empty page") << 4 << "NB"
                                             << "  1/  1" << Range(1, 0);
  QTest::newRow("a negative count: one empty page") << 8 << "B"
                                                    << "  1/  1" << Range(1, 0);
}

void tst_PhotoViewer::indexPages() {
  QFETCH(int, set);
  QFETCH(QString, steps);
  QFETCH(QString, number);
  QFETCH(QList<int>, shownSlots);

  PhotoFixture f;
  auto& viewer = f.Viewer(set);
  // The clicks go through the real buttons, so this also covers the wiring from button to handler.
  for (QChar step : steps) GalleryFixture::ClickAt(viewer.imgBUTTON(step == QLatin1Char('N') ? 1 : 0));
  QCOMPARE(viewer.ViewMode, 0);
  QCOMPARE(viewer.lblNUMBER->text(), number);
  QCOMPARE(ShownSlots(viewer), shownSlots);
  QVERIFY(!viewer.imgBIG->isVisible());
  // Paging through the index must leave the clipboard alone; just an opened photo is copied.
  QVERIFY(f.rec.desktop.clipboardImages.isEmpty());
}

void tst_PhotoViewer::thumbnailsArePointingHands() {
  PhotoFixture f;
  auto& viewer = f.Viewer(2);
  QCOMPARE(viewer.imgPICT[0]->geometry(), QRect(44, 45, 160, 120));
  for (PictureBox* thumb : viewer.imgPICT) QCOMPARE(thumb->cursor().shape(), Qt::PointingHandCursor);
}

// Page 2 begins at photo 13, so its slot 2 holds photo 12 + 2 + 1 = 15. The click must switch the
// view, hide the thumbnails, and place and copy the photo.
void tst_PhotoViewer::thumbnailClickOpensThatPhoto() {
  PhotoFixture f;
  auto& viewer = f.Viewer(1);
  GalleryFixture::ClickAt(viewer.imgBUTTON(1));
  QCOMPARE(BackgroundAt(viewer), QColor(Qt::darkGreen));
  GalleryFixture::ClickAt(viewer.imgPICT[2]);

  QCOMPARE(viewer.ViewMode, 1);
  QCOMPARE(viewer.PhotoNumber, qint64(15));
  // The total is 31 for 30 photos because the profile page counts as one more step after the last
  // photo.
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral(" 15/ 31"));
  for (PictureBox* thumb : viewer.imgPICT) QVERIFY(!thumb->isVisible());
  // The index page's background goes: the photo stands on black.
  QCOMPARE(BackgroundAt(viewer), QColor(Qt::black));
  QVERIFY(viewer.imgBIG->isVisible());
  QVERIFY(IsColour(viewer.imgBIG->Picture(), ColourOf(15)));
  QCOMPARE(viewer.imgBIG->geometry(), QRect(CentredPicturePlace({320, 240}), QSize(320, 240)));
  // One clear and one image per photo opened; the page change before it added neither.
  QCOMPARE(f.rec.desktop.clipboardClears, 1);
  QCOMPARE(f.rec.desktop.clipboardImages.size(), 1);
  QCOMPARE(f.rec.desktop.clipboardImages.last(), viewer.imgBIG->Picture());
}

void tst_PhotoViewer::steppingOverPhotosAndProfile() {
  PhotoFixture f;
  auto& viewer = f.Viewer(1);
  // One step back from page 1 wraps to the last page, where slot 5 is photo 24 + 5 + 1 = 30.
  GalleryFixture::ClickAt(viewer.imgBUTTON(0));  // page 3
  GalleryFixture::ClickAt(viewer.imgPICT[5]);    // photo 30
  QCOMPARE(viewer.PhotoNumber, qint64(30));

  // NEXT >> from the last photo: the profile page, clipboard untouched.
  GalleryFixture::ClickAt(viewer.imgBUTTON(1));
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral(" 31/ 31"));
  QVERIFY(viewer.lblINFO->isVisible());
  QVERIFY(!viewer.imgBIG->isVisible());
  QCOMPARE(viewer.lblINFO->toPlainText(), QString(kProfile).replace("\r\n", "\n"));
  // Both counts still stand at 1 from photo 30, which shows that the profile page neither clears
  // nor fills the clipboard.
  QCOMPARE(f.rec.desktop.clipboardClears, 1);
  QCOMPARE(f.rec.desktop.clipboardImages.size(), 1);

  // NEXT >> there: photo 1; << BACK from photo 1: the profile page again.
  GalleryFixture::ClickAt(viewer.imgBUTTON(1));
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral("  1/ 31"));
  QVERIFY(!viewer.lblINFO->isVisible());
  QVERIFY(IsColour(viewer.imgBIG->Picture(), ColourOf(1)));
  QCOMPARE(f.rec.desktop.clipboardImages.last(), viewer.imgBIG->Picture());
  GalleryFixture::ClickAt(viewer.imgBUTTON(0));
  // The ring of 31 steps closes in both directions: 31 goes forward to 1, and 1 goes back to 31.
  QCOMPARE(viewer.PhotoNumber, qint64(31));
  QVERIFY(viewer.lblINFO->isVisible());
  GalleryFixture::ClickAt(viewer.imgBUTTON(0));
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral(" 30/ 31"));
  // Coming back from the profile page copies photo 30 afresh, since the clipboard last held photo
  // 1.
  QVERIFY(IsColour(f.rec.desktop.clipboardImages.last(), ColourOf(30)));
}

// The text box covers nearly the whole window, the buttons included. The test therefore checks the
// stacking order with childAt, which returns the topmost visible child, and then uses a button
// that lies over the box.
void tst_PhotoViewer::profilePageCanBeReadAndLeft() {
  PhotoFixture f;
  auto& viewer = f.Viewer(1);
  GalleryFixture::ClickAt(viewer.imgPICT[0]);
  GalleryFixture::ClickAt(viewer.imgBUTTON(0));  // the profile page
  QVERIFY(viewer.lblINFO->isVisible());
  QCOMPARE(viewer.lblINFO->geometry(), QRect(1, 1, 635, 425));
  // The controls of the top band lie above the text box ...
  for (QWidget* control :
       {static_cast<QWidget*>(viewer.imgBUTTON(0)), static_cast<QWidget*>(viewer.imgBUTTON(1)),
        static_cast<QWidget*>(viewer.imgBUTTON(2)), static_cast<QWidget*>(viewer.cmdHIGH),
        static_cast<QWidget*>(viewer.lblNUMBER)})
    QCOMPARE(viewer.childAt(control->geometry().center()), control);
  // ... and the text starts below them.
  const QRect firstLine = viewer.lblINFO->cursorRect(QTextCursor(viewer.lblINFO->document()));
  // cursorRect answers in the viewport's coordinates, so the point is mapped to the window before
  // it is compared with the band's height.
  const int textTop = viewer.lblINFO->viewport()->mapTo(&viewer, firstLine.topLeft()).y();
  QVERIFY2(textTop >= 40, qPrintable(QString::number(textTop)));
  // 戻る, clicked where it lies over the text box, leaves the page.
  GalleryFixture::ClickAt(viewer.imgBUTTON(2));
  QCOMPARE(viewer.ViewMode, 0);
  QVERIFY(!viewer.lblINFO->isVisible());
  // The profile page belongs to no index page of its own; leaving it leads to the page of the last
  // photo, 30, which is page 3.
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral("  3/  3"));
}

// Follows the background through a whole round: picture on the index, black while photos are shown
// and stepped, picture again after leaving. The step between two photos matters, as it must not
// bring the index background back.
void tst_PhotoViewer::photoStandsOnBlackAndTheIndexOnItsBackground() {
  PhotoFixture f;
  auto& viewer = f.Viewer(1);
  QCOMPARE(BackgroundAt(viewer), QColor(Qt::darkGreen));  // MENU\orgBG.bmp

  GalleryFixture::ClickAt(viewer.imgPICT[1]);
  QCOMPARE(viewer.PhotoNumber, qint64(2));
  QCOMPARE(BackgroundAt(viewer), QColor(Qt::black));

  // << BACK from the second photo shows the first.
  GalleryFixture::ClickAt(viewer.imgBUTTON(0));
  QCOMPARE(viewer.PhotoNumber, qint64(1));
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral("  1/ 31"));
  QVERIFY(IsColour(viewer.imgBIG->Picture(), ColourOf(1)));
  QVERIFY(viewer.imgBIG->isVisible());
  QCOMPARE(BackgroundAt(viewer), QColor(Qt::black));

  // 戻る: the index page on its background again.
  GalleryFixture::ClickAt(viewer.imgBUTTON(2));
  QCOMPARE(viewer.ViewMode, 0);
  QCOMPARE(ShownSlots(viewer), Range(1, 12));
  QCOMPARE(BackgroundAt(viewer), QColor(Qt::darkGreen));
}

void tst_PhotoViewer::backReturnsToThePageOfTheLastPhoto_data() {
  QTest::addColumn<int>("set");
  QTest::addColumn<int>("nextPages");  // NEXT >> clicks in the index view
  QTest::addColumn<int>("slot");
  QTest::addColumn<int>("steps");  // NEXT >> (positive) or << BACK (negative) in the picture view
  QTest::addColumn<QString>("number");
  QTest::addColumn<QList<int>>("shownSlots");

  // Slot 0 opens photo 1, and one step back from it is the profile page, number 31.
  QTest::newRow("profile page of 30 photos: page 3") << 1 << 0 << 0 << -1 << "  3/  3" << Range(25, 30);
  QTest::newRow("photo 14: page 2") << 1 << 1 << 1 << 0 << "  2/  3" << Range(13, 24);
  // Slot 11 of page 1 is photo 12; the step makes it 13, and (13 - 1) / 12 + 1 = 2. The page must
  // follow the photo last shown, not the page it was opened from.
  QTest::newRow("photo 12 stepped to 13: page 2") << 1 << 0 << 11 << 1 << "  2/  3" << Range(13, 24);
  QTest::newRow("photo 2 stepped back to 1: page 1") << 1 << 0 << 1 << -1 << "  1/  3" << Range(1, 12);
  QTest::newRow("photo 13 stepped back to 12: page 1") << 1 << 1 << 0 << -1 << "  1/  3" << Range(1, 12);
  // The row that needs a limit: the profile page is number 13, which by the same sum would be page
  // 2, but twelve photos have just one page.
  QTest::newRow("profile page of 12 photos: page 1") << 2 << 0 << 11 << 1 << "  1/  1" << Range(1, 12);
}

void tst_PhotoViewer::backReturnsToThePageOfTheLastPhoto() {
  QFETCH(int, set);
  QFETCH(int, nextPages);
  QFETCH(int, slot);
  QFETCH(int, steps);
  QFETCH(QString, number);
  QFETCH(QList<int>, shownSlots);

  PhotoFixture f;
  auto& viewer = f.Viewer(set);
  // The handlers are called directly here, because what is tested is the page reached and not the
  // mouse path. The order is fixed: page first, then slot, then the steps in the picture view.
  for (int i = 0; i < nextPages; ++i) viewer.imgBUTTON_Click(1);
  viewer.imgPICT_Click(slot);
  for (int i = 0; i < std::abs(steps); ++i) viewer.imgBUTTON_Click(steps > 0 ? 1 : 0);
  viewer.imgBUTTON_Click(2);

  QCOMPARE(viewer.ViewMode, 0);
  // 戻る brings the index page's background back.
  QCOMPARE(BackgroundAt(viewer), QColor(Qt::darkGreen));
  QVERIFY(!viewer.imgBIG->isVisible());
  QVERIFY(!viewer.lblINFO->isVisible());
  QCOMPARE(viewer.lblNUMBER->text(), number);
  QCOMPARE(ShownSlots(viewer), shownSlots);
}

void tst_PhotoViewer::missingThumbnailLeavesItsSlotEmpty() {
  PhotoFixture f;
  auto& viewer = f.Viewer(7);  // 14 photos, thumbnail 14 missing
  QCOMPARE(ShownSlots(viewer), Range(1, 12));
  viewer.imgBUTTON_Click(1);
  // Slot 1 showed photo 2 on page 1; on page 2 it stays empty, as large as
  // the page's other thumbnail, and a click there opens photo 14.
  PictureBox* empty = viewer.imgPICT[1];
  QVERIFY(empty->Picture().isNull());
  QVERIFY(empty->isVisible());
  // An empty slot has no picture to take a size from, so slot 0, showing photo 13, supplies the
  // expected one.
  const QSize size = viewer.imgPICT[0]->Picture().size();
  QCOMPARE(empty->geometry(), QRect(ThumbnailPlace(1, size), size));
  // Page 2 holds just photos 13 and 14. An empty slot stays visible and clickable, while a slot
  // without a photo is hidden.
  for (int s = 2; s < kSlotsPerPage; ++s) QVERIFY(!viewer.imgPICT[s]->isVisible());
  GalleryFixture::ClickAt(empty);
  QCOMPARE(viewer.ViewMode, 1);
  QVERIFY(IsColour(viewer.imgBIG->Picture(), ColourOf(14)));
}

// The number moves on although the file can't be loaded, and the picture stays. The clipboard is
// still cleared and filled again, with the picture that remains on screen.
void tst_PhotoViewer::missingPhotoKeepsThePrevious() {
  PhotoFixture f;
  auto& viewer = f.Viewer(7);  // photo 2 missing
  viewer.imgPICT_Click(0);
  // Held as a QImage of its own, since the viewer's picture may be replaced by the later steps.
  const QImage first = viewer.imgBIG->Picture();
  viewer.imgBUTTON_Click(1);
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral("  2/ 15"));
  QCOMPARE(viewer.imgBIG->Picture(), first);
  QCOMPARE(f.rec.desktop.clipboardClears, 2);
  QCOMPARE(f.rec.desktop.clipboardImages.size(), 2);
  QCOMPARE(f.rec.desktop.clipboardImages.last(), first);
  viewer.imgBUTTON_Click(1);
  // The gap must not block the way: the next step loads photo 3 as usual.
  QVERIFY(IsColour(viewer.imgBIG->Picture(), ColourOf(3)));
}

void tst_PhotoViewer::missingProfileTextKeepsTheBox() {
  PhotoFixture f;
  auto& viewer = f.Viewer(2);  // no B_.TXT
  viewer.imgPICT_Click(0);
  viewer.imgBUTTON_Click(0);
  // Twelve photos plus the profile page make 13, whether or not the profile text exists.
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral(" 13/ 13"));
  QVERIFY(viewer.lblINFO->isVisible());
  QVERIFY(viewer.lblINFO->toPlainText().isEmpty());
}

// The count is the largest a 32-bit int can hold, so the profile page after the last photo has a
// number that no longer fits one. This is why photo and page numbers are compared as qint64.
void tst_PhotoViewer::largestCountPagesWithoutOverflow() {
  PhotoFixture f;
  auto& viewer = f.Viewer(5);  // 2147483647 photos, none on the disc
  // 178956970 full pages hold 2147483640 photos; the remaining seven need one more page.
  QCOMPARE(viewer.PageCount, qint64(178956971));
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral("  1/178956971"));
  viewer.imgBUTTON_Click(0);
  QCOMPARE(viewer.PageNumber, qint64(178956971));
  // Its seven photos, their thumbnails missing: empty slots that open them.
  QCOMPARE(ShownSlots(viewer), Range(2147483641, 2147483647));
  viewer.imgBUTTON_Click(1);
  QCOMPARE(viewer.PageNumber, qint64(1));

  // The last photo and the profile page after it.
  viewer.imgBUTTON_Click(0);
  // Slot 6 of the last page is photo 2147483640 + 6 + 1 = 2147483647.
  viewer.imgPICT_Click(6);
  QCOMPARE(viewer.PhotoNumber, qint64(2147483647));
  viewer.imgBUTTON_Click(1);
  // The padding to three places is a minimum width, so ten digits appear in full.
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral("2147483648/2147483648"));
  viewer.imgBUTTON_Click(1);
  QCOMPARE(viewer.PhotoNumber, qint64(1));
  viewer.imgBUTTON_Click(0);
  // The step before went back from photo 1 to the profile page, so leaving leads to the last index
  // page.
  viewer.imgBUTTON_Click(2);
  QCOMPARE(viewer.PageNumber, qint64(178956971));
}

void tst_PhotoViewer::highResolutionButtonIsGuarded() {
  PhotoFixture f;
  auto& viewer = f.Viewer(2);
  // The callback runs while the first opening is still under way and presses the button again. The
  // viewer must report busy and ignore that second press, which leaves a single recorded opening.
  // A failing QVERIFY returns from the lambda alone, but the failure is still recorded.
  f.rec.shell.whileOpening = [&] {
    QVERIFY(viewer.IsBusy());
    viewer.cmdHIGH_Click();
  };
  GalleryFixture::ClickAt(viewer.cmdHIGH);
  QCOMPARE(f.rec.shell.opens.size(), 1);
  QCOMPARE(f.rec.shell.opens.first().target, QStringLiteral("Q:\\IDOL\\JPEG"));
  QVERIFY(!viewer.IsBusy());
}

void tst_PhotoViewer::backFromIndexOpensAFreshMenuHere() {
  PhotoFixture f;
  f.Open<Form>(FormKind::Main, 0);
  auto& menu = f.Open<frmIDOL>(FormKind::PhotoMenu, 0);
  // The first menu is unloaded and may be deleted, its address reused.
  const QPointer<frmIDOL> first(&menu);
  GalleryFixture::ClickAt(menu.imgBUTTON(2));
  QVERIFY(!f.forms.IsLoaded(FormKind::PhotoMenu));
  auto& viewer = static_cast<frmIDOL_ALL&>(f.forms.Get(FormKind::PhotoViewer));
  QCOMPARE(viewer.set().Prefix, QStringLiteral("C_"));
  viewer.Move(1500, 4500);
  // Read back after the move, so the test needs no knowledge of how Move turns its arguments into
  // a window position.
  const QPoint place = viewer.pos();
  GalleryFixture::ClickAt(viewer.imgBUTTON(2));
  QVERIFY(!f.forms.IsLoaded(FormKind::PhotoViewer));
  auto& back = static_cast<frmIDOL&>(f.forms.Get(FormKind::PhotoMenu));
  // QPointer turns null when the first menu is deleted. A plain pointer would not, and could match
  // a new menu placed at the same address.
  QVERIFY(first.isNull() || first.data() != &back);
  QVERIFY(back.isVisible());
  QCOMPARE(back.pos(), place);
}

void tst_PhotoViewer::unreadableSetEndsTheProgram_data() {
  QTest::addColumn<int>("set");
  QTest::addColumn<QStringList>("messages");
  const QString error = QStringLiteral("エラーが発生しました");
  QTest::newRow("a blank line") << 6 << QStringList{error};
  QTest::newRow("beyond the last line") << 12 << QStringList{error};
  // The line T_,2 lacks its third field, so the subscript error is reported before the general
  // message. The other two rows give the general message alone.
  QTest::newRow("two fields") << 9 << QStringList{RunErrorText(RunError::SubscriptOutOfRange), error};
}

void tst_PhotoViewer::unreadableSetEndsTheProgram() {
  QFETCH(int, set);
  QFETCH(QStringList, messages);
  PhotoFixture f;
  // The selection must be set before Get, which loads the viewer and reads the set while doing so.
  f.state.MenuSelection = set;
  QVERIFY_THROWS_EXCEPTION(ProgramEnded, f.forms.Get(FormKind::PhotoViewer));
  QStringList texts;
  for (const auto& m : f.rec.desktop.messages) texts << m.text;
  // Compares the texts in order, so an extra, missing or swapped box fails as well.
  QCOMPARE(texts, messages);
  QCOMPARE(f.rec.desktop.endCalls.size(), 1);
}

QTEST_MAIN(tst_PhotoViewer)
#include "tst_PhotoViewer.moc"
