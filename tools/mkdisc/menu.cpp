// The main menu's part of the sample disc: the window backgrounds and the
// icon in MENU\, and small files of their kind in the folders the menu opens.
#include "tools/mkdisc/SubsystemPictures.h"

#include "resources/Faces.h"
#include "resources/Fonts.h"
#include "tools/mkdisc/DiscFiles.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>

namespace korimax::mkdisc {
namespace {

// The size of the full window backgrounds. The pictures below place their parts at fixed pixels
// within it, so a change here calls for new coordinates as well; ViewerStrip has a size of its
// own.
constexpr int kWidth = 637;
constexpr int kHeight = 477;
const QString kDiscName = QStringLiteral("KORIMAX CD-ROM 10月号 DISC1");

// The fill is needed because a new QImage holds undefined pixels.
QImage NewPicture(int w = kWidth, int h = kHeight) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

// Render hints belong to the painter, so each picture function calls this on its new painter
// before it draws.
void Begin(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
}

QFont Face(int px, QFont::Weight weight = QFont::Bold, bool italic = false) {
  QFont font = LabelFont(px);
  font.setWeight(weight);
  font.setItalic(italic);
  return font;
}

// The colours are tied to the area's own top and bottom in painter coordinates, so a band low in
// the picture still runs through its full range of stops.
void VerticalGradient(QPainter& p, QRectF area, std::initializer_list<std::pair<qreal, QColor>> stops) {
  QLinearGradient g(0, area.top(), 0, area.bottom());
  for (const auto& [at, colour] : stops) g.setColorAt(at, colour);
  p.fillRect(area, g);
}

// Text as a path: an outline in one colour under a fill.
void OutlinedText(QPainter& p, QPointF baseline, const QFont& font, const QString& text, const QBrush& fill,
                  const QColor& outline, qreal outlineWidth) {
  // As a path the text can take a gradient as its fill, placed in picture coordinates: the gold of
  // TopPicture runs from y = 26 to the baseline at 76.
  QPainterPath path;
  path.addText(baseline, font, text);
  p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // The pen is centred on the letters' edge, so half its width lies inside them. Filling
  // afterwards covers that half, and a width of 7 shows as 3.5 pixels around the letter; in the
  // other order the outline would eat into the strokes.
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(path);
}

// The spacing is in pixels and is added after each letter, whatever the font's size. The painter
// keeps this font and pen afterwards.
void SpacedText(QPainter& p, QPointF baseline, int px, const QString& text, const QColor& colour,
                qreal spacing) {
  QFont font = Face(px);
  font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(baseline, text);
}

// Little four-pointed stars, placed the same way on every run.
void Sparkles(QPainter& p, QRectF area, int count, quint32 seed, QColor colour) {
  QRandomGenerator random(seed);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    const QPointF c(area.left() + random.bounded(area.width()), area.top() + random.bounded(area.height()));
    // The star's points reach twice r from the centre, which makes them 2 to 9 pixels long.
    const qreal r = 1.0 + random.bounded(3.5);
    QColor tint = colour;
    tint.setAlphaF(float(0.35 + random.bounded(0.6)));
    p.setBrush(tint);
    QPainterPath star;
    star.moveTo(c + QPointF(0, -r * 2));
    // Four curves join the points, each with the centre as its control point. This pulls the sides
    // inwards and gives the slim star shape; straight lines would make a diamond.
    star.quadTo(c, c + QPointF(r * 2, 0));
    star.quadTo(c, c + QPointF(0, r * 2));
    star.quadTo(c, c + QPointF(-r * 2, 0));
    star.quadTo(c, c + QPointF(0, -r * 2));
    p.drawPath(star);
  }
}

// A CD seen from above: rainbow sheen, a clear ring and the hole.
void Disc(QPainter& p, QPointF centre, qreal radius, qreal opacity) {
  // Saved because the opacity would otherwise stay on the painter and make the lettering drawn
  // after the disc in TopPicture translucent too.
  p.save();
  p.setOpacity(opacity);
  QConicalGradient sheen(centre, 20);
  const QColor colours[] = {QColor(0xE8, 0xEE, 0xF8), QColor(0x9E, 0xD8, 0xFF), QColor(0xF6, 0xC8, 0xFF),
                            QColor(0xFF, 0xF2, 0xB0), QColor(0xB8, 0xFF, 0xD8), QColor(0xE8, 0xEE, 0xF8)};
  // Six colours go to 0, 0.2, 0.4, 0.6, 0.8 and 1. The first and the last are equal, so no seam
  // shows where the sheen closes its circle at 20 degrees.
  for (int i = 0; i < 6; ++i) sheen.setColorAt(i / 5.0, colours[i]);
  p.setPen(QPen(QColor(255, 255, 255, 180), 2));
  p.setBrush(sheen);
  p.drawEllipse(centre, radius, radius);
  p.setBrush(QColor(255, 255, 255, 90));
  // The clear ring and the hole are fractions of the radius: for 108 they measure 32.4 and 10.8.
  // They follow the sheen because they lie on top of it.
  p.drawEllipse(centre, radius * 0.3, radius * 0.3);
  p.setPen(QPen(QColor(0x40, 0x48, 0x60), 1.5));
  p.setBrush(QColor(0x10, 0x18, 0x40));
  p.drawEllipse(centre, radius * 0.1, radius * 0.1);
  p.restore();
}

// A dark band at the bottom for a window's row of small buttons.
void BottomBand(QPainter& p, int top, QColor upper, QColor lower, QColor rule) {
  // Reaches from top to the lower edge over the full width, so a top of 424 gives a band of 53
  // pixels. It relies on kWidth and kHeight and fits only pictures of that size. The rule is drawn
  // after the gradient, over its first two rows.
  VerticalGradient(p, QRectF(0, top, kWidth, kHeight - top), {{0.0, upper}, {1.0, lower}});
  p.fillRect(QRectF(0, top, kWidth, 2), rule);
}

void Pinstripes(QPainter& p, QRectF area, QColor colour, qreal step) {
  p.save();
  // The stripes start and end outside the area, so they are clipped to it; the restore lifts the
  // clip again for what is drawn next.
  p.setClipRect(area);
  p.setPen(QPen(colour, 1));
  // A stripe climbs at 45 degrees, moving right by the area's height. Starting that far left of
  // the area, at -477 for a full background, lets the stripes reach the upper left corner as well.
  for (qreal x = area.left() - area.height(); x < area.right(); x += step)
    p.drawLine(QPointF(x, area.bottom()), QPointF(x + area.height(), area.top()));
  p.restore();
}

// The heading of a sub-menu: the Japanese title outlined, the English under it.
void Heading(QPainter& p, qreal left, qreal baseline, int px, const QString& japanese, const QString& english,
             QColor fill, QColor outline, QColor small) {
  // The English line hangs below the Japanese one by three quarters of its size: a baseline of 62
  // with 36 pixels puts it at 89. Its indent of 2 allows for the outline, which sticks out by 2.5
  // pixels.
  OutlinedText(p, QPointF(left, baseline), Face(px, QFont::Black), japanese, fill, outline, 5);
  SpacedText(p, QPointF(left + 2, baseline + px * 0.75), 12, english, small, 3);
}

// Builds the picture from back to front: gradient, rays, sparkles and disc, then the lettering,
// the button panel, the line of help and the band. The order matters, since the lettering has to
// lie over the lights.
QImage TopPicture() {
  QImage image = NewPicture();
  QPainter p(&image);
  Begin(p);
  VerticalGradient(p, image.rect(),
                   {{0.0, QColor(0x06, 0x0C, 0x30)},
                    {0.22, QColor(0x18, 0x34, 0x86)},
                    {0.6, QColor(0x0E, 0x20, 0x60)},
                    {1.0, QColor(0x05, 0x0A, 0x24)}});
  // Light rays from the upper right.
  const QPointF source(520, -60);
  // Counting by 2 makes nine rays, 2.5 degrees wide and 10 degrees apart, starting at 95 degrees
  // and ending at 177.5. With y growing downwards, 90 degrees points straight down and 180 to the
  // left, so they fan out over the picture from above its edge.
  for (int i = 0; i < 18; i += 2) {
    QPainterPath ray;
    ray.moveTo(source);
    const qreal a1 = qDegreesToRadians(95.0 + i * 5.0), a2 = qDegreesToRadians(97.5 + i * 5.0);
    // A length of 900 carries the rays past the lower left corner, which is about 747 pixels from
    // the source.
    ray.lineTo(source + QPointF(std::cos(a1), std::sin(a1)) * 900);
    ray.lineTo(source + QPointF(std::cos(a2), std::sin(a2)) * 900);
    ray.closeSubpath();
    p.fillPath(ray, QColor(255, 255, 255, 14));
  }
  Sparkles(p, QRectF(0, 0, kWidth, 120), 40, 2003, QColor(0xFF, 0xF4, 0xC0));
  // The centre is close to the corner and the radius is 108, so the disc runs over the top and
  // right edges and shows in part.
  Disc(p, QPointF(560, 48), 108, 0.55);

  // The magazine's name.
  SpacedText(p, QPointF(26, 22), 11, QStringLiteral("2003 OCTOBER ISSUE"), QColor(0xFF, 0xC8, 0x60), 4);
  QLinearGradient gold(0, 26, 0, 76);
  gold.setColorAt(0.0, QColor(0xFF, 0xF2, 0x90));
  gold.setColorAt(0.55, QColor(0xFF, 0xA8, 0x20));
  gold.setColorAt(1.0, QColor(0xE8, 0x58, 0x00));
  OutlinedText(p, QPointF(22, 76), Face(62, QFont::Black, true), QStringLiteral("KORIMAX"), gold,
               QColor(0x04, 0x08, 0x28), 7);
  QFont sub = Face(24, QFont::Bold);
  OutlinedText(p, QPointF(26, 108), sub, QStringLiteral("CD-ROM"), QColor(Qt::white),
               QColor(0x04, 0x08, 0x28), 4);
  // The line consists of three pieces because the month has another colour. Each next piece starts
  // after the measured width of the one before, its trailing space included, plus 4 pixels, so it
  // adapts to the font that is found.
  const qreal after = 26 + QFontMetricsF(sub).horizontalAdvance(QStringLiteral("CD-ROM ")) + 4;
  OutlinedText(p, QPointF(after, 108), sub, QStringLiteral("10月号"), QColor(0xFF, 0xC0, 0x40),
               QColor(0x04, 0x08, 0x28), 4);
  const qreal after2 = after + QFontMetricsF(sub).horizontalAdvance(QStringLiteral("10月号 ")) + 4;
  OutlinedText(p, QPointF(after2, 108), sub, QStringLiteral("DISC1"), QColor(Qt::white),
               QColor(0x04, 0x08, 0x28), 4);

  // The panel the seventeen large buttons stand on (they fill 24..615 x 130..392).
  QPainterPath panel;
  // The half pixels centre the 1-pixel border on a pixel row or column, which keeps it sharp under
  // antialiasing. The panel spans 14.5 to 622.5 and 122.5 to 402.5, leaving roughly 8 to 10 pixels
  // around the buttons; move it together with them.
  panel.addRoundedRect(QRectF(14.5, 122.5, 608, 280), 12, 12);
  p.fillPath(panel, QColor(255, 255, 255, 26));
  p.setPen(QPen(QColor(255, 255, 255, 90), 1));
  // Without this, drawPath would also fill the panel with the brush left over from the last
  // lettering.
  p.setBrush(Qt::NoBrush);
  p.drawPath(panel);
  p.fillRect(QRectF(28, 350, 580, 1), QColor(255, 255, 255, 40));

  // A line of text between the panel and the bottom row.
  p.setFont(Face(11, QFont::Normal));
  p.setPen(QColor(0xC8, 0xD4, 0xFF));
  // The box from 404 to 424 fits between the panel's lower edge at 402.5 and the band, which
  // starts at 424.
  p.drawText(QRectF(0, 404, kWidth, 20), Qt::AlignCenter,
             kDiscName + QStringLiteral("  ―  見たい項目のボタンをクリックしてください"));

  BottomBand(p, 424, QColor(0x12, 0x1E, 0x50), QColor(0x03, 0x06, 0x18), QColor(0xFF, 0x8A, 0x00));
  return image;
}

QImage ListBackground() {
  QImage image = NewPicture();
  QPainter p(&image);
  Begin(p);
  VerticalGradient(p, image.rect(), {{0.0, QColor(0x22, 0x36, 0x74)}, {1.0, QColor(0x0A, 0x12, 0x32)}});
  Pinstripes(p, image.rect(), QColor(255, 255, 255, 10), 9);
  VerticalGradient(p, QRectF(0, 0, kWidth, 58),
                   {{0.0, QColor(0x34, 0x4C, 0x96)}, {1.0, QColor(0x1C, 0x2C, 0x66)}});
  p.fillRect(QRectF(0, 56, kWidth, 2), QColor(0xFF, 0x8A, 0x00));
  p.setFont(Face(54, QFont::Black, true));
  p.setPen(QColor(255, 255, 255, 16));
  // The faint name is aligned to the lower right of a box that ends at 430, just above the band at
  // 435, with 14 pixels left free at the right.
  p.drawText(QRectF(0, 330, kWidth - 14, 100), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("KORIMAX"));
  BottomBand(p, 435, QColor(0x16, 0x22, 0x56), QColor(0x04, 0x08, 0x1C), QColor(0xFF, 0x8A, 0x00));
  return image;
}

QImage WallpaperMenu() {
  QImage image = NewPicture();
  QPainter p(&image);
  Begin(p);
  VerticalGradient(
      p, image.rect(),
      {{0.0, QColor(0x34, 0x20, 0x78)}, {0.5, QColor(0x1E, 0x10, 0x4C)}, {1.0, QColor(0x0A, 0x04, 0x1E)}});
  Sparkles(p, image.rect(), 70, 10, QColor(0xE0, 0xD8, 0xFF));
  // Three tilted picture frames in the upper right.
  const QColor skies[][2] = {{QColor(0x60, 0xB0, 0xFF), QColor(0x30, 0x90, 0x40)},
                             {QColor(0x20, 0x18, 0x60), QColor(0xF0, 0xC0, 0x40)},
                             {QColor(0xFF, 0x90, 0x60), QColor(0x80, 0x30, 0x90)}};
  for (int i = 0; i < 3; ++i) {
    // The frame is drawn around its own origin, then placed and turned. Saving and restoring keeps
    // the three placements from adding up: the centres are at x 470, 516 and 562 with turns of
    // -12, 0 and 12 degrees.
    p.save();
    p.translate(470 + i * 46, 52 + (i % 2) * 6);
    p.rotate(-12 + i * 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    // The shadow is the white card's rectangle moved by 3 pixels right and down, and has to be
    // painted before the card.
    p.drawRect(QRectF(-27, -19, 58, 42));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(-30, -22, 58, 42));
    QLinearGradient g(0, -18, 0, 16);
    g.setColorAt(0, skies[i][0]);
    g.setColorAt(1, skies[i][1]);
    // The 50 x 34 picture leaves a white border of 4 pixels on the card of 58 x 42.
    p.fillRect(QRectF(-26, -18, 50, 34), g);
    p.restore();
  }
  Heading(p, 50, 62, 36, QStringLiteral("壁紙コレクション"), QStringLiteral("WALLPAPER COLLECTION"),
          Qt::white, QColor(0x3A, 0x18, 0x90), QColor(0xC8, 0xB8, 0xFF));
  // A frame around the collection buttons (50..590 x 110..335).
  QPainterPath frame;
  // Spans 38.5 to 601.5 across and 100.5 to 348.5 down, which keeps the buttons inside; the half
  // pixels make the thin border sharp.
  frame.addRoundedRect(QRectF(38.5, 100.5, 563, 248), 12, 12);
  p.fillPath(frame, QColor(255, 255, 255, 20));
  p.setPen(QPen(QColor(255, 255, 255, 70), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(frame);
  BottomBand(p, 428, QColor(0x26, 0x14, 0x5C), QColor(0x08, 0x03, 0x18), QColor(0xB0, 0x90, 0xFF));
  return image;
}

QImage PhotoMenu() {
  QImage image = NewPicture();
  QPainter p(&image);
  Begin(p);
  VerticalGradient(
      p, image.rect(),
      {{0.0, QColor(0x6A, 0x12, 0x40)}, {0.55, QColor(0x3A, 0x08, 0x26)}, {1.0, QColor(0x16, 0x02, 0x0E)}});
  Sparkles(p, image.rect(), 80, 4, QColor(0xFF, 0xD0, 0xE8));
  // Hearts in the upper right.
  const QPointF hearts[] = {{540, 30}, {585, 22}, {605, 50}};
  const qreal sizes[] = {16, 10, 7};
  for (int i = 0; i < 3; ++i) {
    const QPointF c = hearts[i];
    const qreal s = sizes[i];
    QPainterPath heart;
    // The heart is two mirrored curves, from the lower tip up to the notch and back down. The
    // measures are multiples of s: for 16 the tip is 14.4 below the centre and the notch 5.6 above
    // it.
    heart.moveTo(c + QPointF(0, s * 0.9));
    heart.cubicTo(c + QPointF(-s * 1.4, -s * 0.1), c + QPointF(-s * 0.6, -s * 1.1),
                  c + QPointF(0, -s * 0.35));
    heart.cubicTo(c + QPointF(s * 0.6, -s * 1.1), c + QPointF(s * 1.4, -s * 0.1), c + QPointF(0, s * 0.9));
    p.fillPath(heart, QColor(0xFF, 0x70, 0xA8, 200));
  }
  Heading(p, 50, 40, 28, QStringLiteral("撮り下ろしアイドル写真集"), QStringLiteral("PHOTO GALLERY"),
          Qt::white, QColor(0x90, 0x10, 0x48), QColor(0xFF, 0xB8, 0xD8));
  BottomBand(p, 432, QColor(0x4A, 0x0A, 0x2C), QColor(0x12, 0x02, 0x0A), QColor(0xFF, 0x80, 0xB0));
  return image;
}

QImage BookMenu() {
  QImage image = NewPicture();
  QPainter p(&image);
  Begin(p);
  VerticalGradient(
      p, image.rect(),
      {{0.0, QColor(0x4A, 0x2A, 0x14)}, {0.6, QColor(0x2C, 0x16, 0x08)}, {1.0, QColor(0x12, 0x08, 0x02)}});
  // Ruled paper lines, faint.
  p.setPen(QPen(QColor(255, 230, 180, 14), 1));
  // The lines stand 15 apart from 70 to 415, which keeps them below the book spines and above the
  // band at 428.
  for (int y = 70; y < 430; y += 15) p.drawLine(0, y, kWidth, y);
  // A row of book spines in the upper right.
  const QColor spines[] = {QColor(0x9A, 0x22, 0x22), QColor(0x20, 0x50, 0x8A), QColor(0xD8, 0xA8, 0x30),
                           QColor(0x2E, 0x6E, 0x3A), QColor(0x6A, 0x2A, 0x7A), QColor(0xB8, 0x5A, 0x1E)};
  qreal x = 470;
  for (int i = 0; i < 6; ++i) {
    // The remainders vary the books without a random generator: the widths come out as 14, 21, 19,
    // 17, 15, 22 and the heights as 40, 51, 46, 41, 52, 47.
    const qreal w = 14 + (i * 7) % 9, h = 40 + (i * 11) % 16;
    // The height is taken off 60, so the books stand on the shelf line drawn there after the loop.
    // With gaps of 3 they end at 593, inside the shelf's 462 to 612.
    p.fillRect(QRectF(x, 60 - h, w, h), spines[i]);
    p.fillRect(QRectF(x + 2, 60 - h + 6, w - 4, 2), QColor(255, 230, 160, 150));
    p.fillRect(QRectF(x + 2, 60 - 10, w - 4, 2), QColor(255, 230, 160, 150));
    x += w + 3;
  }
  p.fillRect(QRectF(462, 60, 150, 3), QColor(0xC8, 0x96, 0x50));
  Heading(p, 50, 40, 30, QStringLiteral("デジタル小説"), QStringLiteral("DIGITAL NOVELS"),
          QColor(0xFF, 0xF0, 0xC8), QColor(0x5A, 0x2C, 0x08), QColor(0xF0, 0xC8, 0x80));
  BottomBand(p, 428, QColor(0x3A, 0x20, 0x0C), QColor(0x10, 0x06, 0x02), QColor(0xE8, 0xA8, 0x20));
  return image;
}

QImage ViewerStrip() {
  // The strip is 640 wide rather than kWidth, so its lines are drawn with that number instead of
  // through BottomBand.
  QImage image = NewPicture(640, 50);
  QPainter p(&image);
  Begin(p);
  VerticalGradient(
      p, image.rect(),
      {{0.0, QColor(0x3A, 0x40, 0x4E)}, {0.15, QColor(0x26, 0x2A, 0x34)}, {1.0, QColor(0x08, 0x0A, 0x0E)}});
  p.fillRect(QRectF(0, 0, 640, 1), QColor(0x90, 0x9C, 0xB4));
  p.fillRect(QRectF(0, 3, 640, 1), QColor(0xFF, 0x8A, 0x00));
  SpacedText(p, QPointF(330, 32), 12, kDiscName, QColor(0xA8, 0xB0, 0xC4), 2);
  return image;
}

// Small pictures for the icon and cursor folders.
QImage Symbol(int size, int kind) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // The transparent ground and the alpha format let the icon's surroundings show through;
  // NewPicture would give a black square.
  image.fill(Qt::transparent);
  QPainter p(&image);
  Begin(p);
  // Shapes are given as fractions of the size, so the 16-pixel icon is drawn anew rather than
  // shrunk. The outline follows too, 2 pixels at 32 and 1 at 16, and does not get thinner than
  // that.
  const qreal s = size;
  p.setPen(QPen(QColor(0x30, 0x20, 0x10), std::max(1.0, s / 16)));
  if (kind == 0) {  // star
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
      const qreal r = (i % 2 ? 0.2 : 0.47) * s, a = qDegreesToRadians(-90.0 + i * 36.0);
      // The star reaches 0.47 up but only about 0.38 down, so its centre is lowered by 0.04 to
      // make it look centred.
      const QPointF pt(s / 2 + r * std::cos(a), s / 2 + 0.04 * s + r * std::sin(a));
      i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.setBrush(QColor(0xFF, 0xD0, 0x20));
    p.drawPath(star);
  } else if (kind == 1) {  // heart
    QPainterPath heart;
    heart.moveTo(s * 0.5, s * 0.88);
    // Some control points lie outside the picture, at -0.1 and 1.1, but the curves they bend stay
    // inside it.
    heart.cubicTo(s * -0.1, s * 0.45, s * 0.2, s * 0.0, s * 0.5, s * 0.3);
    heart.cubicTo(s * 0.8, s * 0.0, s * 1.1, s * 0.45, s * 0.5, s * 0.88);
    p.setBrush(QColor(0xF0, 0x40, 0x70));
    p.drawPath(heart);
  } else {  // note
    // Reached for a kind other than 0 or 1. The stems overlap the right side of the two heads and
    // the beam spans both stems, so the parts merge into one shape.
    p.setBrush(QColor(0x30, 0x60, 0xE0));
    p.drawEllipse(QRectF(s * 0.12, s * 0.62, s * 0.34, s * 0.26));
    p.drawEllipse(QRectF(s * 0.54, s * 0.52, s * 0.34, s * 0.26));
    p.fillRect(QRectF(s * 0.4, s * 0.12, s * 0.07, s * 0.64), QColor(0x30, 0x60, 0xE0));
    p.fillRect(QRectF(s * 0.82, s * 0.04, s * 0.07, s * 0.62), QColor(0x30, 0x60, 0xE0));
    p.fillRect(QRectF(s * 0.4, s * 0.06, s * 0.49, s * 0.12), QColor(0x30, 0x60, 0xE0));
  }
  return image;
}

// Draws on 32 x 32 pixels. The tips must agree with the hot spots MakeMenuPictures passes to
// WriteCur, 0,0 for the arrow and 9,1 for the hand; if a shape moves, its hot spot has to move
// with it.
QImage Pointer(bool hand) {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  Begin(p);
  QPainterPath path;
  if (!hand) {  // an arrow with its tip at 0,0
    path.moveTo(0.5, 0.5);
    path.lineTo(0.5, 22);
    path.lineTo(6, 17);
    path.lineTo(10, 26);
    path.lineTo(13.5, 24.5);
    path.lineTo(9.5, 16);
    path.lineTo(16.5, 16);
    path.closeSubpath();
    p.setBrush(QColor(0xFF, 0x8A, 0x00));
  } else {  // a pointing hand with the finger tip at 9,1
    path.addRoundedRect(QRectF(6.5, 1, 5, 16), 2.5, 2.5);
    path.addRoundedRect(QRectF(3, 13, 19, 15), 5, 5);
    // Merges finger and palm into a single outline; otherwise the pen would also draw the edges
    // where the two rectangles overlap.
    path = path.simplified();
    p.setBrush(Qt::white);
  }
  p.setPen(QPen(Qt::black, 1));
  p.drawPath(path);
  return image;
}

}  // namespace

// Writes to the disc and reads nothing from it. The first writer that fails throws, and the files
// after it are not made.
void MakeMenuPictures(const QDir& disc) {
  WriteBmp(disc, QStringLiteral("MENU\\TOP.bmp"), TopPicture());
  WriteBmp(disc, QStringLiteral("MENU\\orgBG.bmp"), ListBackground());
  WriteBmp(disc, QStringLiteral("MENU\\wallmenu.bmp"), WallpaperMenu());
  WriteBmp(disc, QStringLiteral("MENU\\IDOLmenu.bmp"), PhotoMenu());
  WriteBmp(disc, QStringLiteral("MENU\\bookBG.bmp"), BookMenu());
  WriteBmp(disc, QStringLiteral("MENU\\WALLBASE.BMP"), ViewerStrip());
  WriteIco(disc, QStringLiteral("MENU\\Korimx200310.ico"),
           {ProgramIconImage(48), ProgramIconImage(32), ProgramIconImage(16)});

  // The order has to match the kinds Symbol knows: 0 star, 1 heart, 2 note. The name becomes the
  // file's name, so a swap here would put the heart into star.ico.
  const char* symbols[] = {"star", "heart", "note"};
  for (int kind = 0; kind < 3; ++kind)
    WriteIco(disc, QStringLiteral("ICON\\%1.ico").arg(QLatin1String(symbols[kind])),
             {Symbol(32, kind), Symbol(16, kind)});
  WriteCur(disc, QStringLiteral("Cursor\\arrow.cur"), Pointer(false), QPoint(0, 0));
  WriteCur(disc, QStringLiteral("Cursor\\hand.cur"), Pointer(true), QPoint(9, 1));

  WriteWav(disc, QStringLiteral("Sound\\chime.wav"), {{880, 180}, {659.3, 420}});
  WriteWav(disc, QStringLiteral("Sound\\ding.wav"), {{1318.5, 400}});
  // A rising C major chord, three short notes of 120 ms and a long one of 500, 860 ms together.
  WriteWav(disc, QStringLiteral("Sound\\fanfare.wav"),
           {{523.3, 120}, {659.3, 120}, {784.0, 120}, {1046.5, 500}});

  // Beethoven's Ode to Joy and the opening of Für Elise.
  WriteMidi(disc, QStringLiteral("Classic\\OdeToJoy.mid"),
            {{64, 4},
             {64, 4},
             {65, 4},
             {67, 4},
             {67, 4},
             {65, 4},
             {64, 4},
             {62, 4},
             {60, 4},
             {60, 4},
             {62, 4},
             {64, 4},
             {64, 6},
             {62, 2},
             {62, 8}},
            112);
  // Lengths count sixteenths, so 2 is an eighth and 6 a dotted quarter. The two entries with key 0
  // are rests that separate the phrases.
  WriteMidi(disc, QStringLiteral("Classic\\FurElise.mid"),
            {{76, 2},
             {75, 2},
             {76, 2},
             {75, 2},
             {76, 2},
             {71, 2},
             {74, 2},
             {72, 2},
             {69, 6},
             {0, 2},
             {60, 2},
             {64, 2},
             {69, 2},
             {71, 6},
             {0, 2},
             {64, 2},
             {68, 2},
             {71, 2},
             {72, 8}},
            72);

  WriteStandInProgram(disc, QStringLiteral("SETUP\\SETUP.EXE"),
                      "KORIMAX sample disc: stand-in for the disc's set-up program.");
  WriteStandInProgram(disc, QStringLiteral("interQMEMBERS\\setup.exe"),
                      "KORIMAX sample disc: stand-in for the interQ MEMBERS set-up program.");
  WriteStandInProgram(disc, QStringLiteral("BBplus\\BB_setup.exe"),
                      "KORIMAX sample disc: stand-in for the BBplus set-up program.");
}

}  // namespace korimax::mkdisc
