// The push buttons' picture faces and the program icon, drawn in code.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace korimax {

enum class ButtonFace {
  HighResolution,  // cmdBUTTON / cmdHIGH: a blue dot and 高解像度画像, 101 x 28
  Setup,           // cmdSETUP of the reader set-up window, 245 x 29
};
QSize ButtonFaceSize(ButtonFace face);
QPixmap ButtonFacePixmap(ButtonFace face, qreal devicePixelRatio = 1.0);
// The words printed on the face (for accessible names).
QString ButtonFaceLabel(ButtonFace face);

// One size of the program's icon, drawn for that size (16 is simplified, not
// scaled down).
QImage ProgramIconImage(int size);

}  // namespace korimax
