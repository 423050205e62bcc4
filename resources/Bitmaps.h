// The numbered bitmaps built into the program, drawn in code so that they
// stay crisp at any device pixel ratio, and the program's own icon.
#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace korimax {

// Logical size of bitmap id; an invalid size for an unknown id.
QSize BitmapSize(int id);
// Bitmap id drawn for the given device pixel ratio (the pixmap carries it,
// so its logical size is BitmapSize(id)). A null pixmap for an unknown id.
QPixmap Bitmap(int id, qreal devicePixelRatio = 1.0);
// The same drawing as an image (usable without a windowing system, for
// instance by the disc generator). A null image for an unknown id.
QImage BitmapImage(int id, qreal devicePixelRatio = 1.0);
// The label printed on bitmap id, as one line (for accessible names); empty
// for an unknown id.
QString BitmapLabel(int id);
// Every bitmap id the program has, ascending.
QList<int> BitmapIds();

// Picture faces of the push buttons.
enum class ButtonFace {
  HighResolution,  // cmdBUTTON / cmdHIGH: a blue dot and 高解像度画像, 101 x 28
  Setup,           // cmdSETUP of the reader set-up window, 245 x 29
};
QSize ButtonFaceSize(ButtonFace face);
QPixmap ButtonFacePixmap(ButtonFace face, qreal devicePixelRatio = 1.0);
// The words printed on the face (for accessible names).
QString ButtonFaceLabel(ButtonFace face);

// The program's own icon, in 48, 32 and 16 pixels.
QIcon ProgramIcon();
// One size of it, drawn for that size (16 is simplified, not scaled down).
QImage ProgramIconImage(int size);

// Maps the Windows face names the windows ask for (ＭＳ ゴシック, ＭＳ Ｐゴシック, MS UI
// Gothic) to installed Gothic faces; call once after the application exists.
// Repeated calls add nothing.
void SubstituteJapaneseFonts();
// The Gothic face the bitmaps' labels are drawn in, at a pixel size.
QFont LabelFont(int pixelSize, bool bold = true);

}  // namespace korimax
