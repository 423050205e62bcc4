// The push buttons' picture faces and the program icon.
#include "resources/Faces.h"

#include "resources/Drawing.h"
#include "resources/Fonts.h"

#include <QPainterPath>

namespace korimax {
namespace {

// Logical size, UTF-8 words and largest text size of one face. The size, label and pixmap
// functions all read it from LayoutOf, so they cannot disagree.
struct FaceLayout {
  QSize size;
  const char* words;
  int maxPx;
};

FaceLayout LayoutOf(ButtonFace face) {
  switch (face) {
    case ButtonFace::HighResolution:
      return {QSize(101, 28), QT_TRANSLATE_NOOP("korimax", "高解像度画像"), 14};
    case ButtonFace::Setup:
      return {QSize(245, 29), QT_TRANSLATE_NOOP("korimax", "エキスパンドブックブラウザのインストール"), 13};
  }
  // A value outside the enum gets an invalid size and null words.
  return {};
}

}  // namespace

QSize ButtonFaceSize(ButtonFace face) { return LayoutOf(face).size; }

QString ButtonFaceLabel(ButtonFace face) { return QString::fromUtf8(LayoutOf(face).words); }

QPixmap ButtonFacePixmap(ButtonFace face, qreal devicePixelRatio) {
  const FaceLayout layout = LayoutOf(face);
  QImage image = NewCanvas(layout.size, devicePixelRatio);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The blue dot, then the words in black beside it.
  const qreal h = layout.size.height();
  const qreal dot = 9.0;
  // The light centre sits one pixel left of the dot's middle and 1.5 above it, so the dot looks
  // like a ball lit from the upper left.
  QRadialGradient ball(QPointF(5.5, h / 2 - 1.5), dot);
  ball.setColorAt(0.0, QColor(0xA8, 0xD4, 0xFF));
  ball.setColorAt(1.0, QColor(0x10, 0x4C, 0xC8));
  p.setPen(QPen(QColor(0x0A, 0x2C, 0x80), 0.8));
  p.setBrush(ball);
  p.drawEllipse(QRectF(2, (h - dot) / 2, dot, dot));
  // The words start at x = 14, three pixels after the dot, and end one pixel before the right
  // edge. The invalid QColor means no shadow.
  DrawLabel(p, QRectF(2 + dot + 3, 0, layout.size.width() - dot - 6, h), {LayoutOf(face).words}, layout.maxPx,
            Qt::black, QColor(), Qt::AlignLeft | Qt::AlignVCenter);
  // The painter must let go of the image before it is moved into the pixmap.
  p.end();
  return QPixmap::fromImage(std::move(image));
}

QImage ProgramIconImage(int size) {
  // Ratio 1, so size counts real pixels. The measures below are shares of it, apart from the small
  // tile's fixed half-pixel inset.
  QImage image = NewCanvas(QSize(size, size), 1.0);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;

  // A silver disc behind an orange tile with a white K; the 16-pixel icon
  // keeps only the tile.
  if (size >= 32) {
    // At 48 pixels the disc spans about 17 to 47 and the tile 2 to 34; the tile is painted later
    // and covers the disc's upper left part.
    const QRectF disc(s * 0.36, s * 0.36, s * 0.62, s * 0.62);
    QConicalGradient sheen(disc.center(), 30);
    sheen.setColorAt(0.00, QColor(0xE8, 0xEC, 0xF2));
    sheen.setColorAt(0.20, QColor(0xB8, 0xE0, 0xFF));
    sheen.setColorAt(0.40, QColor(0xF4, 0xD8, 0xFF));
    sheen.setColorAt(0.60, QColor(0xD0, 0xD6, 0xE0));
    sheen.setColorAt(0.80, QColor(0xFF, 0xF0, 0xC0));
    // Same colour as the first stop, so the sweep closes without a seam.
    sheen.setColorAt(1.00, QColor(0xE8, 0xEC, 0xF2));
    p.setPen(QPen(QColor(0x70, 0x78, 0x88), s / 48.0));
    p.setBrush(sheen);
    p.drawEllipse(disc);
    p.setBrush(Qt::white);
    const qreal hole = disc.width() * 0.22;
    p.drawEllipse(QRectF(disc.center().x() - hole / 2, disc.center().y() - hole / 2, hole, hole));
  }
  // With no disc to leave room for, the small tile fills the icon, inset by half a pixel for its
  // outline.
  const QRectF tile =
      size >= 32 ? QRectF(s * 0.04, s * 0.04, s * 0.66, s * 0.66) : QRectF(0.5, 0.5, s - 1, s - 1);
  QLinearGradient fill(0, tile.top(), 0, tile.bottom());
  fill.setColorAt(0.0, QColor(0xFF, 0xB0, 0x40));
  fill.setColorAt(1.0, QColor(0xD8, 0x4A, 0x00));
  QPainterPath path;
  path.addRoundedRect(tile, tile.width() * 0.2, tile.width() * 0.2);
  p.fillPath(path, fill);
  p.setPen(QPen(QColor(0x8A, 0x30, 0x00), std::max(1.0, s / 48.0)));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);

  // Truncated to whole pixels: 24 for the 48-pixel icon, 11 for the 16-pixel one.
  QFont font = LabelFont(int(tile.height() * 0.78));
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP")});
  font.setWeight(QFont::Black);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(tile.translated(0, size >= 32 ? s * 0.01 : 0), Qt::AlignCenter, QStringLiteral("K"));
  p.end();
  return image;
}

}  // namespace korimax
