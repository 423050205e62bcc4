// The numbered bitmaps and the program icon as the windows take them: the
// pictures drawn at build time where there is one for the ratio, drawn afresh
// otherwise.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace korimax {

// Bitmap id for the given device pixel ratio (the pixmap carries it, so its
// logical size is BitmapSize(id)). A null pixmap for an unknown id.
QPixmap Bitmap(int id, qreal devicePixelRatio = 1.0);

// The program's own icon, in 48, 32 and 16 pixels.
QIcon ProgramIcon();

}  // namespace korimax
