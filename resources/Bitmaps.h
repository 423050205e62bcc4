// The numbered bitmaps of the program, drawn in code so that they stay crisp
// at any device pixel ratio (the windows take them through BuiltIn.h).
#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace korimax {

// Logical size of bitmap id; an invalid size for an unknown id.
QSize BitmapSize(int id);
// Bitmap id drawn for the given device pixel ratio, as an image (usable
// without a windowing system, for instance by the disc generator). A null
// image for an unknown id.
QImage BitmapImage(int id, qreal devicePixelRatio = 1.0);
// The label printed on bitmap id, as one line (for accessible names); empty
// for an unknown id.
QString BitmapLabel(int id);
// Every bitmap id the program has, ascending.
QList<int> BitmapIds();

}  // namespace korimax
