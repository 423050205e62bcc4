// Drawing helpers shared by the bitmap, face and icon painters.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QRegion>
#include <QStringList>

namespace korimax {

// c1 moved by t (0..1) towards c2, alpha included.
QColor Blend(const QColor& c1, const QColor& c2, qreal t);

// A transparent canvas of logical size drawn at the device pixel ratio.
QImage NewCanvas(QSize logical, qreal devicePixelRatio);

// Draws lines centred as a block in rect, at the largest pixel size up to
// maxPx at which every line fits (not below 8 px); shadow, when valid, is
// drawn one pixel down and right.
void DrawLabel(QPainter& p, const QRectF& rect, const QStringList& lines, int maxPx, const QColor& text,
               const QColor& shadow, Qt::Alignment align);

// Draws a picture of one pixel per logical pixel with its top left at `at`,
// one rectangle of the region at a time. A widget's paint region is seldom
// one rectangle (the controls above it are cut out), and the raster engine
// copies an image row by row only under a rectangular clip; under any other
// it blends span by span, spread over Qt's thread pool.
void DrawPicture(QPainter& p, const QRegion& region, const QImage& picture, QPoint at = QPoint());

}  // namespace korimax
