// A registry over the recording host with the main menu and the gallery
// windows, on a disc that holds the background pictures; helpers that write
// wallpaper collections and photo sets of plain-coloured pictures.
#pragma once

#ifndef QTEST_QPA_MOUSE_HANDLING
#define QTEST_QPA_MOUSE_HANDLING
#endif

#include "forms/Form.h"
#include "forms/FormRegistry.h"
#include "gallery/GalleryForms.h"
#include "gallery/GalleryIndex.h"
#include "menu/frmMAIN.h"
#include "platform/Errors.h"
#include "services/ProgramState.h"
#include "tests/support/RecordingHost.h"

#include <QApplication>
#include <QTest>

namespace korimax::test {

// A colour per picture number that survives JPEG well enough to tell apart.
inline QColor ColourOf(int number) { return QColor::fromHsv((number * 37) % 360, 220, 230); }

// True when the picture is (nearly) the plain colour all over its centre.
inline bool IsColour(const QImage& image, const QColor& colour) {
  if (image.isNull()) return false;
  const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
  return std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24 &&
         std::abs(c.blue() - colour.blue()) < 24;
}

struct GalleryFixture {
  GalleryFixture() {
    rec.WriteDiscPicture(QStringLiteral("MENU\\TOP.bmp"), {637, 477}, Qt::darkBlue);
    rec.WriteDiscPicture(QStringLiteral("MENU\\wallmenu.bmp"), {637, 477}, Qt::darkCyan);
    rec.WriteDiscPicture(QStringLiteral("MENU\\IDOLmenu.bmp"), {637, 477}, Qt::darkMagenta);
    rec.WriteDiscPicture(QStringLiteral("MENU\\WALLBASE.BMP"), {640, 50}, Qt::darkGray);
    rec.WriteDiscPicture(QStringLiteral("MENU\\orgBG.bmp"), {637, 477}, Qt::darkGreen);
    forms.Register(FormKind::Main, [](Context& c) -> Form* { return new frmMAIN(c); });
    RegisterGalleryForms(forms);
  }

  // Collection n: the index text as given, and a BMP of the given size in
  // ColourOf(k) for every "k=name" in pictures.
  void WriteCollection(int n, const QString& index, const QList<std::pair<QString, QSize>>& pictures) {
    rec.WriteDiscText(WallpaperIndexPath(n), index);
    int k = 0;
    for (const auto& [name, size] : pictures)
      rec.WriteDiscPicture(WallpaperPath(n, name), size, ColourOf(++k));
  }

  // Photos and thumbnails 1 to count of a prefix in ColourOf(i), except the
  // numbers listed as missing.
  void WritePhotos(const QString& prefix, int count, QList<int> missingThumbs = {},
                   QList<int> missingPhotos = {}) {
    for (int i = 1; i <= count; ++i) {
      if (!missingPhotos.contains(i)) rec.WriteDiscPicture(PhotoPath(prefix, i), {320, 240}, ColourOf(i));
      if (!missingThumbs.contains(i)) rec.WriteDiscPicture(ThumbnailPath(prefix, i), {160, 120}, ColourOf(i));
    }
  }

  template <typename F>
  F& Open(FormKind kind, int menuSelection) {
    state.MenuSelection = menuSelection;
    Form& form = forms.Get(kind);
    form.ShowForm();
    if (!QTest::qWaitForWindowExposed(&form)) qFatal("window not exposed");
    return static_cast<F&>(form);
  }

  // A click through the window system at the control's centre: it reaches
  // whatever lies on top there.
  static void ClickAt(QWidget* control) {
    QWidget* window = control->window();
    QTest::mouseClick(window, Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
  }

  // A key press where the window system delivers it: the focus control.
  static void PressKey(QWidget& window, Qt::Key key) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, key);
  }

  RecordingHost rec;
  ProgramState state;
  FormRegistry forms{rec.host(), state};
};

}  // namespace korimax::test
