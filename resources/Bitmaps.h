// The numbered bitmaps built into the program, drawn in code so that they
// stay crisp at any device pixel ratio, and the program's own icon.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace korimax {

// Logical size of bitmap id; an invalid size for an unknown id.
QSize BitmapSize(int id);
// Bitmap id drawn for the given device pixel ratio (the pixmap carries it,
// so its logical size is BitmapSize(id)). A null pixmap for an unknown id.
QPixmap Bitmap(int id, qreal devicePixelRatio = 1.0);

// Picture faces of the push buttons.
enum class ButtonFace {
  HighResolution,  // cmdBUTTON / cmdHIGH: a blue dot and 高解像度画像, 101 x 28
  Setup,           // cmdSETUP of the reader set-up window
};
QSize ButtonFaceSize(ButtonFace face);
QPixmap ButtonFacePixmap(ButtonFace face, qreal devicePixelRatio = 1.0);

// The program's own icon, in 48, 32 and 16 pixels.
QIcon ProgramIcon();

// Replaces the design's face names (ＭＳ ゴシック, ＭＳ Ｐゴシック, MS UI
// Gothic) by installed Gothic faces; call once after the application exists.
void SubstituteJapaneseFonts();

}  // namespace korimax
