// Controls the wallpaper and photo viewers share: labels on black, the strip
// along the bottom and the high-resolution button of the top band.
#pragma once

#include "gallery/PictureBox.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace korimax {

// Where both viewers' three hover buttons lie (<< BACK, NEXT >>, 戻る), and
// their names: the labels of the bitmaps from normalBase on.
inline const QVector<QRect> kViewerButtonPlaces = {{10, 10, 150, 30}, {220, 10, 150, 30}, {530, 10, 100, 30}};
QStringList ViewerButtonNames(int normalBase);

// A label in the colour on a black ground that lets the mouse moves through
// to the window (the hover of its buttons).
QLabel* MakeLabel(QWidget* parent, const QString& name, const QFont& font, const QColor& color,
                  Qt::Alignment alignment);

// What both viewers have around the picture, made in this order (bottom to
// top): lblNUMBER of the top band, imgBASE (the strip along the bottom, its
// picture set on load) and the high-resolution push button with its face,
// named buttonName.
void MakeViewerBand(QWidget* parent, QLabel*& number, PictureBox*& strip, QPushButton*& highResolution,
                    const QString& buttonName, std::function<void()> onHighResolution);

}  // namespace korimax
