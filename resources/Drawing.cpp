#include "resources/Drawing.h"

#include "resources/Fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace korimax {

QColor Blend(const QColor& c1, const QColor& c2, qreal t) {
  auto mix = [t](qreal a, qreal b) { return a + (b - a) * t; };
  return QColor::fromRgbF(float(mix(c1.redF(), c2.redF())), float(mix(c1.greenF(), c2.greenF())),
                          float(mix(c1.blueF(), c2.blueF())), float(mix(c1.alphaF(), c2.alphaF())));
}

QImage NewCanvas(QSize logical, qreal devicePixelRatio) {
  if (!(devicePixelRatio > 0)) devicePixelRatio = 1.0;
  const QSize device(int(std::lround(logical.width() * devicePixelRatio)),
                     int(std::lround(logical.height() * devicePixelRatio)));
  QImage image(device, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);
  return image;
}

void DrawLabel(QPainter& p, const QRectF& rect, const QStringList& lines, int maxPx, const QColor& text,
               const QColor& shadow, Qt::Alignment align) {
  if (lines.isEmpty()) return;
  constexpr qreal kLineStep = 1.12;  // line distance in ems
  // The largest size that fits at a given width stretch (percent). Advances
  // grow almost linearly with the size, so one measurement gives a first
  // guess and a few checks settle it.
  auto fits = [&](int px, int stretch) {
    QFont font = LabelFont(px);
    font.setStretch(stretch);
    const QFontMetricsF fm(font);
    if (lines.size() * px * kLineStep - (kLineStep - 1.0) * px > rect.height()) return false;
    for (const QString& line : lines)
      if (fm.horizontalAdvance(line) > rect.width()) return false;
    return true;
  };
  auto largest = [&](int stretch) {
    QFont font = LabelFont(maxPx);
    font.setStretch(stretch);
    const QFontMetricsF fm(font);
    qreal widest = 1;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    const qreal byWidth = maxPx * rect.width() / widest;
    const qreal byHeight = rect.height() / (lines.size() * kLineStep - (kLineStep - 1.0));
    int px = std::clamp(int(std::min(byWidth, byHeight)) + 1, 8, maxPx);
    while (px > 8 && !fits(px, stretch)) --px;
    return px;
  };
  // Narrow the letters a little rather than shrink a long label below 12 px.
  int px = largest(100);
  int stretch = 100;
  if (px < 12) {
    const int narrow = largest(84);
    if (narrow > px) px = narrow, stretch = 84;
  }
  QFont font = LabelFont(px);
  font.setStretch(stretch);
  const QFontMetricsF fm(font);
  p.setFont(font);

  // The block's visual centre sits on the rectangle's centre; a line's
  // visual centre lies about 0.38 em above its baseline for these faces.
  const qreal step = px * kLineStep;
  const qreal firstCentre = rect.center().y() - step * (lines.size() - 1) / 2.0;
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    const qreal w = fm.horizontalAdvance(line);
    qreal x = rect.left() + (rect.width() - w) / 2.0;
    if (align & Qt::AlignLeft) x = rect.left();
    if (align & Qt::AlignRight) x = rect.right() - w;
    const qreal baseline = firstCentre + i * step + px * 0.38;
    if (shadow.isValid()) {
      p.setPen(shadow);
      p.drawText(QPointF(x + 1.0, baseline + 1.0), line);
    }
    p.setPen(text);
    p.drawText(QPointF(x, baseline), line);
  }
}

void DrawPicture(QPainter& p, const QRegion& region, const QImage& picture, QPoint at) {
  const QRect bounds(at, picture.size());
  for (const QRect& r : region) {
    const QRect part = r & bounds;
    if (part.isEmpty()) continue;
    p.setClipRect(part);
    p.drawImage(part.topLeft(), picture, part.translated(-at));
  }
  p.setClipping(false);
}

}  // namespace korimax
