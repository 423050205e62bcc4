// The picture galleries' part of the sample disc: the wallpapers of the four
// collections and the photos and thumbnails of the twelve photo sets, with
// the high-resolution folders. The index files, profiles and how-to texts
// are committed under disc/WALL and disc/IDOL; every picture an index names
// is drawn here, and a name left undrawn stops the build.
#include "tools/mkdisc/SubsystemPictures.h"

#include "resources/Bitmaps.h"
#include "resources/Fonts.h"
#include "tools/mkdisc/DiscFiles.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtMath>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace korimax::mkdisc {
namespace {

using Painter = std::function<void(QPainter&, QSizeF)>;

void Fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

QFont Face(int px, QFont::Weight weight = QFont::Bold) {
  QFont font = LabelFont(px);
  font.setWeight(weight);
  return font;
}

void Gradient(QPainter& p, QRectF area, std::initializer_list<std::pair<qreal, QColor>> stops) {
  QLinearGradient g(0, area.top(), 0, area.bottom());
  for (const auto& [at, colour] : stops) g.setColorAt(at, colour);
  p.fillRect(area, g);
}

// Soft round lights, placed the same way on every run.
void Bokeh(QPainter& p, QSizeF size, int count, quint32 seed, QColor colour, qreal maxRadius) {
  QRandomGenerator random(seed);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    const QPointF c(random.bounded(size.width()), random.bounded(size.height()));
    const qreal r = maxRadius * (0.25 + random.bounded(0.75));
    QRadialGradient g(c, r);
    QColor inner = colour;
    inner.setAlphaF(float(0.25 + random.bounded(0.45)));
    QColor outer = colour;
    outer.setAlpha(0);
    g.setColorAt(0.0, inner);
    g.setColorAt(1.0, outer);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
  }
}

void Stars(QPainter& p, QRectF area, int count, quint32 seed) {
  QRandomGenerator random(seed);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    const QPointF c(area.left() + random.bounded(area.width()), area.top() + random.bounded(area.height()));
    const qreal r = 0.4 + random.bounded(1.4);
    p.setBrush(QColor(255, 255, 240, 120 + random.bounded(135)));
    p.drawEllipse(c, r, r);
  }
}

// A range of hills along the bottom, as a wavy band.
void Hills(QPainter& p, QSizeF s, qreal top, qreal amplitude, qreal waves, qreal phase, QColor colour) {
  QPainterPath path;
  path.moveTo(0, s.height());
  for (int x = 0; x <= int(s.width()); x += 4)
    path.lineTo(x, top + amplitude * std::sin(phase + waves * 2 * M_PI * x / s.width()));
  path.lineTo(s.width(), s.height());
  path.closeSubpath();
  p.fillPath(path, colour);
}

void Mountains(QPainter& p, QSizeF s, qreal base, const QList<QPointF>& peaks, QColor colour) {
  QPainterPath path;
  path.moveTo(0, base);
  for (const QPointF& peak : peaks) path.lineTo(peak.x() * s.width(), peak.y() * s.height());
  path.lineTo(s.width(), base);
  path.lineTo(s.width(), s.height());
  path.lineTo(0, s.height());
  path.closeSubpath();
  p.fillPath(path, colour);
}

// The caption every picture carries in a corner: which picture it is.
void Caption(QPainter& p, QSizeF s, const QString& title, const QString& sub) {
  const int px = std::max(12, int(s.height() / 26));
  p.setFont(Face(px));
  const QRectF box(s.width() * 0.03, s.height() - px * 3.2, s.width() * 0.94, px * 1.4);
  p.setPen(QColor(0, 0, 0, 150));
  p.drawText(box.translated(1.5, 1.5), Qt::AlignRight | Qt::AlignVCenter, title);
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, title);
  p.setFont(Face(std::max(10, px * 2 / 3), QFont::Normal));
  p.setPen(QColor(255, 255, 255, 200));
  p.drawText(box.translated(0, px * 1.3), Qt::AlignRight | Qt::AlignVCenter, sub);
}

// ---- the wallpapers ----

void Spring(QPainter& p, QSizeF s) {
  Gradient(p, QRectF(QPointF(0, 0), s),
           {{0, QColor(0x9C, 0xD4, 0xF4)}, {0.6, QColor(0xFC, 0xE4, 0xEE)}, {1, QColor(0xF4, 0xC8, 0xD8)}});
  Hills(p, s, s.height() * 0.62, 18, 1.5, 0.3, QColor(0x8C, 0xC0, 0x70));
  Hills(p, s, s.height() * 0.74, 12, 2.5, 1.2, QColor(0x6A, 0xA8, 0x58));
  // A row of cherry trees in bloom.
  for (int i = 0; i < 6; ++i) {
    const qreal x = s.width() * (0.08 + i * 0.17);
    const qreal y = s.height() * (0.56 + 0.04 * (i % 2));
    p.fillRect(QRectF(x - 4, y, 8, s.height() * 0.2), QColor(0x6A, 0x48, 0x38));
    QRandomGenerator random(100 + i);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 60; ++k) {
      const qreal a = random.bounded(2 * M_PI), d = random.bounded(s.width() * 0.075);
      p.setBrush(QColor(0xFF, 0xB0 + random.bounded(0x30), 0xC8 + random.bounded(0x30), 220));
      p.drawEllipse(QPointF(x + d * std::cos(a), y - s.height() * 0.05 + d * std::sin(a) * 0.7), 9, 9);
    }
  }
  Bokeh(p, s, 40, 11, QColor(0xFF, 0xC0, 0xD8), 10);
}

void Summer(QPainter& p, QSizeF s) {
  Gradient(p, QRectF(0, 0, s.width(), s.height() * 0.6),
           {{0, QColor(0x10, 0x60, 0xD0)}, {1, QColor(0x80, 0xC8, 0xF8)}});
  Gradient(p, QRectF(0, s.height() * 0.6, s.width(), s.height() * 0.4),
           {{0, QColor(0x08, 0x70, 0xB0)}, {1, QColor(0x04, 0x30, 0x70)}});
  // A towering cloud.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 235));
  const QPointF c(s.width() * 0.35, s.height() * 0.42);
  for (int i = 0; i < 9; ++i)
    p.drawEllipse(c + QPointF((i % 3 - 1) * 70.0, -i / 3 * 55.0), 70 - i * 3, 60 - i * 3);
  // The sun and its glitter on the waves.
  QRadialGradient sun(QPointF(s.width() * 0.8, s.height() * 0.16), 70);
  sun.setColorAt(0, QColor(255, 255, 230));
  sun.setColorAt(1, QColor(255, 255, 200, 0));
  p.setBrush(sun);
  p.drawEllipse(QPointF(s.width() * 0.8, s.height() * 0.16), 70, 70);
  QRandomGenerator random(7);
  for (int i = 0; i < 140; ++i) {
    const qreal y = s.height() * (0.62 + random.bounded(0.36));
    p.fillRect(QRectF(random.bounded(s.width()), y, 10 + random.bounded(30), 2), QColor(255, 255, 255, 90));
  }
}

void Autumn(QPainter& p, QSizeF s) {
  Gradient(p, QRectF(QPointF(0, 0), s),
           {{0, QColor(0xF8, 0xD0, 0x90)}, {0.5, QColor(0xF0, 0x90, 0x50)}, {1, QColor(0x70, 0x28, 0x18)}});
  Mountains(p, s, s.height() * 0.7, {{0.1, 0.45}, {0.3, 0.6}, {0.55, 0.35}, {0.8, 0.55}, {0.95, 0.4}},
            QColor(0xB0, 0x40, 0x20));
  Mountains(p, s, s.height() * 0.85, {{0.2, 0.62}, {0.45, 0.72}, {0.7, 0.58}, {0.9, 0.7}},
            QColor(0x80, 0x28, 0x14));
  // Falling maple leaves: five-pointed stars.
  QRandomGenerator random(31);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 50; ++i) {
    const QPointF c(random.bounded(s.width()), random.bounded(s.height()));
    const qreal r = 6 + random.bounded(10.0);
    QPainterPath leaf;
    for (int k = 0; k < 10; ++k) {
      const qreal a = -M_PI / 2 + k * M_PI / 5 + random.bounded(0.2);
      const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * (k % 2 ? r * 0.45 : r);
      k == 0 ? leaf.moveTo(pt) : leaf.lineTo(pt);
    }
    leaf.closeSubpath();
    p.fillPath(leaf, QColor(0xE0 + random.bounded(0x20), 0x30 + random.bounded(0x60), 0x10, 230));
  }
}

void Winter(QPainter& p, QSizeF s) {
  Gradient(p, QRectF(QPointF(0, 0), s),
           {{0, QColor(0xB8, 0xD0, 0xE8)}, {0.7, QColor(0xE8, 0xF0, 0xF8)}, {1, Qt::white}});
  Mountains(p, s, s.height() * 0.66, {{0.15, 0.42}, {0.4, 0.55}, {0.62, 0.3}, {0.85, 0.5}},
            QColor(0xF4, 0xF8, 0xFF));
  Hills(p, s, s.height() * 0.8, 10, 1.2, 2.0, QColor(0xFF, 0xFF, 0xFF));
  // Snow-covered firs.
  for (int i = 0; i < 7; ++i) {
    const qreal x = s.width() * (0.06 + i * 0.15), base = s.height() * (0.86 + 0.03 * (i % 2));
    QPainterPath fir;
    fir.moveTo(x, base - 110);
    fir.lineTo(x + 34, base);
    fir.lineTo(x - 34, base);
    fir.closeSubpath();
    p.fillPath(fir, QColor(0x30, 0x58, 0x50));
    QPainterPath cap;
    cap.addRect(x - 40, base - 112, 80, 40);
    p.fillPath(fir.intersected(cap), Qt::white);
  }
  Stars(p, QRectF(QPointF(0, 0), s), 400, 5);
}

void CityNight(QPainter& p, QSizeF s) {
  Gradient(p, QRectF(QPointF(0, 0), s),
           {{0, QColor(0x02, 0x04, 0x18)}, {0.6, QColor(0x18, 0x20, 0x58)}, {1, QColor(0x04, 0x06, 0x14)}});
  Stars(p, QRectF(0, 0, s.width(), s.height() * 0.4), 200, 17);
  QRandomGenerator random(23);
  const qreal water = s.height() * 0.72;
  for (qreal x = 0; x < s.width();) {
    const qreal w = 30 + random.bounded(60.0), h = 80 + random.bounded(s.height() * 0.4);
    const QRectF tower(x, water - h, w, h);
    p.fillRect(tower, QColor(0x10, 0x12, 0x28));
    for (qreal wy = tower.top() + 6; wy < water - 6; wy += 10)
      for (qreal wx = tower.left() + 4; wx < tower.right() - 6; wx += 9)
        if (random.bounded(3) == 0) p.fillRect(QRectF(wx, wy, 5, 5), QColor(0xFF, 0xD8, 0x80, 200));
    x += w + random.bounded(8.0);
  }
  // The harbour: the lights mirrored in the water.
  Gradient(p, QRectF(0, water, s.width(), s.height() - water),
           {{0, QColor(0x10, 0x18, 0x40)}, {1, QColor(0x02, 0x02, 0x08)}});
  for (int i = 0; i < 300; ++i)
    p.fillRect(QRectF(random.bounded(s.width()), water + random.bounded(s.height() - water),
                      6 + random.bounded(14), 1.5),
               QColor(0xFF, 0xC8, 0x70, 60 + random.bounded(100)));
}

void StarrySky(QPainter& p, QSizeF s) {
  Gradient(p, QRectF(QPointF(0, 0), s), {{0, QColor(0x00, 0x02, 0x10)}, {1, QColor(0x10, 0x18, 0x40)}});
  // The Milky Way as a diagonal haze of many faint stars.
  p.save();
  p.translate(s.width() / 2, s.height() / 2);
  p.rotate(-28);
  QLinearGradient haze(0, -90, 0, 90);
  haze.setColorAt(0, QColor(0x80, 0x90, 0xD0, 0));
  haze.setColorAt(0.5, QColor(0xC0, 0xB8, 0xE8, 80));
  haze.setColorAt(1, QColor(0x80, 0x90, 0xD0, 0));
  p.fillRect(QRectF(-s.width(), -90, 2 * s.width(), 180), haze);
  Stars(p, QRectF(-s.width(), -80, 2 * s.width(), 160), 1500, 41);
  p.restore();
  Stars(p, QRectF(QPointF(0, 0), s), 500, 43);
  Hills(p, s, s.height() * 0.86, 14, 1.8, 0.4, QColor(0x02, 0x03, 0x08));
}

void FullMoon(QPainter& p, QSizeF s) {
  Gradient(p, QRectF(QPointF(0, 0), s), {{0, QColor(0x08, 0x10, 0x30)}, {1, QColor(0x20, 0x30, 0x60)}});
  Stars(p, QRectF(QPointF(0, 0), s), 150, 47);
  const QPointF c(s.width() * 0.62, s.height() * 0.36);
  QRadialGradient glow(c, 150);
  glow.setColorAt(0, QColor(0xFF, 0xF8, 0xD8, 160));
  glow.setColorAt(1, QColor(0xFF, 0xF8, 0xD8, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(c, 150, 150);
  p.setBrush(QColor(0xFF, 0xF6, 0xD6));
  p.drawEllipse(c, 62, 62);
  p.setBrush(QColor(0xE8, 0xDC, 0xB8));
  for (const QPointF& crater : {QPointF(-18, -12), QPointF(20, 8), QPointF(-6, 26), QPointF(24, -22)})
    p.drawEllipse(c + crater, 9, 8);
  Mountains(p, s, s.height(), {{0, 0.8}, {0.25, 0.72}, {0.5, 0.84}, {0.78, 0.7}, {1, 0.8}},
            QColor(0x04, 0x06, 0x10));
}

void FloatingIsland(QPainter& p, QSizeF s) {
  Gradient(p, QRectF(QPointF(0, 0), s),
           {{0, QColor(0x40, 0x20, 0x80)}, {0.5, QColor(0xE0, 0x80, 0xA0)}, {1, QColor(0xFF, 0xD0, 0x90)}});
  Bokeh(p, s, 30, 53, QColor(0xFF, 0xF0, 0xFF), 40);
  const QPointF c(s.width() * 0.5, s.height() * 0.45);
  QPainterPath rock;
  rock.moveTo(c + QPointF(-180, 0));
  rock.lineTo(c + QPointF(180, 0));
  rock.lineTo(c + QPointF(40, 170));
  rock.lineTo(c + QPointF(-10, 230));
  rock.lineTo(c + QPointF(-60, 150));
  rock.closeSubpath();
  p.fillPath(rock, QColor(0x60, 0x40, 0x50));
  QPainterPath grass;
  grass.addEllipse(QRectF(c.x() - 185, c.y() - 22, 370, 44));
  p.fillPath(grass, QColor(0x50, 0xB0, 0x60));
  // A small castle of towers on the island.
  for (int i = -2; i <= 2; ++i) {
    const QRectF tower(c.x() + i * 34 - 12, c.y() - 70 - (2 - std::abs(i)) * 30, 24,
                       70 + (2 - std::abs(i)) * 30);
    p.fillRect(tower, QColor(0xF0, 0xE8, 0xF8));
    QPainterPath roof;
    roof.moveTo(tower.left() - 4, tower.top());
    roof.lineTo(tower.center().x(), tower.top() - 30);
    roof.lineTo(tower.right() + 4, tower.top());
    p.fillPath(roof, QColor(0x50, 0x60, 0xC0));
  }
}

void GlowingForest(QPainter& p, QSizeF s) {
  Gradient(p, QRectF(QPointF(0, 0), s), {{0, QColor(0x02, 0x20, 0x18)}, {1, QColor(0x00, 0x08, 0x06)}});
  QRandomGenerator random(59);
  for (int i = 0; i < 24; ++i) {
    const qreal x = random.bounded(s.width()), w = 10 + random.bounded(26.0);
    p.fillRect(QRectF(x, 0, w, s.height()), QColor(0x04, 0x30 + random.bounded(0x20), 0x20, 220));
  }
  Bokeh(p, s, 90, 61, QColor(0x90, 0xFF, 0xC0), 26);
  Bokeh(p, s, 40, 67, QColor(0xD0, 0xFF, 0x80), 14);
}

void CrystalCastle(QPainter& p, QSizeF s) {
  Gradient(p, QRectF(QPointF(0, 0), s), {{0, QColor(0x10, 0x30, 0x60)}, {1, QColor(0x60, 0xC0, 0xE0)}});
  QRandomGenerator random(71);
  for (int i = 0; i < 14; ++i) {
    const qreal x = s.width() * (0.15 + random.bounded(0.7)), h = 120 + random.bounded(s.height() * 0.5);
    const qreal w = 24 + random.bounded(40.0), base = s.height() * 0.9;
    QPainterPath crystal;
    crystal.moveTo(x, base - h);
    crystal.lineTo(x + w / 2, base - h + 30);
    crystal.lineTo(x + w / 2, base);
    crystal.lineTo(x - w / 2, base);
    crystal.lineTo(x - w / 2, base - h + 30);
    crystal.closeSubpath();
    QLinearGradient shine(x - w / 2, 0, x + w / 2, 0);
    shine.setColorAt(0, QColor(0xC0, 0xF0, 0xFF, 200));
    shine.setColorAt(1, QColor(0x60, 0x90, 0xE0, 200));
    p.fillPath(crystal, shine);
  }
  p.fillRect(QRectF(0, s.height() * 0.9, s.width(), s.height() * 0.1), QColor(0x20, 0x40, 0x70));
}

void Kitten(QPainter& p, QSizeF s) {
  Gradient(p, QRectF(QPointF(0, 0), s), {{0, QColor(0xFF, 0xF0, 0xC8)}, {1, QColor(0xF0, 0xC8, 0x90)}});
  // A sunny window frame behind.
  p.fillRect(QRectF(s.width() * 0.1, s.height() * 0.08, s.width() * 0.8, s.height() * 0.5),
             QColor(0xFF, 0xFF, 0xF0));
  p.fillRect(QRectF(s.width() * 0.495, s.height() * 0.08, s.width() * 0.01, s.height() * 0.5),
             QColor(0xC8, 0xA0, 0x70));
  // The kitten: body, head, ears, eyes, nose and whiskers.
  const QPointF c(s.width() * 0.5, s.height() * 0.62);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF0, 0xA8, 0x50));
  p.drawEllipse(c + QPointF(60, 70), 150, 80);
  p.drawEllipse(c, 110, 95);
  for (int side : {-1, 1}) {
    QPainterPath ear;
    ear.moveTo(c + QPointF(side * 95, -40));
    ear.lineTo(c + QPointF(side * 80, -135));
    ear.lineTo(c + QPointF(side * 25, -80));
    ear.closeSubpath();
    p.fillPath(ear, QColor(0xF0, 0xA8, 0x50));
    p.setBrush(QColor(0x30, 0x20, 0x10));
    p.drawEllipse(c + QPointF(side * 40, -10), 13, 17);
    p.setBrush(Qt::white);
    p.drawEllipse(c + QPointF(side * 36, -16), 4, 5);
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 2));
    for (int k = -1; k <= 1; ++k)
      p.drawLine(c + QPointF(side * 30, 30 + k * 6), c + QPointF(side * 120, 22 + k * 14));
    p.setPen(Qt::NoPen);
  }
  p.setBrush(QColor(0xE0, 0x70, 0x80));
  p.drawEllipse(c + QPointF(0, 22), 9, 6);
}

struct Wallpaper {
  int collection;
  const char* file;
  QSize size;
  Painter paint;
  const char* title;
};

const QList<Wallpaper>& Wallpapers() {
  static const QList<Wallpaper> list = {
      {1, "haru_800.jpg", {800, 600}, Spring, "WALL 1-1  春"},
      {1, "natsu_800.jpg", {800, 600}, Summer, "WALL 1-2  夏"},
      {1, "aki_800.jpg", {800, 600}, Autumn, "WALL 1-3  秋"},
      {1, "fuyu_800.jpg", {800, 600}, Winter, "WALL 1-4  冬"},
      {2, "yakei_1024.jpg", {1024, 768}, CityNight, "WALL 2-1  港の夜景"},
      {2, "hoshizora_800.jpg", {800, 600}, StarrySky, "WALL 2-2  星空"},
      {2, "mangetsu_640.bmp", {640, 480}, FullMoon, "WALL 2-3  満月"},
      {3, "shima_800.jpg", {800, 600}, FloatingIsland, "WALL 3-1  浮島"},
      {3, "mori_800.jpg", {800, 600}, GlowingForest, "WALL 3-2  森"},
      {3, "shiro_800.jpg", {800, 600}, CrystalCastle, "WALL 3-3  水晶の城"},
      {4, "koneko_800.jpg", {800, 600}, Kitten, "WALL 4-1  子猫"},
  };
  return list;
}

QImage Draw(QSize size, const Painter& paint, const QString& title, const QString& sub) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  paint(p, QSizeF(size));
  Caption(p, QSizeF(size), title, sub);
  return image;
}

void Save(const QDir& disc, const QString& path, const QImage& image) {
  if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
    WriteBmp(disc, path, image);
  else
    WriteImage(disc, path, image, 85);
}

// ---- the photo sets ----

struct PhotoSetArt {
  QString prefix;
  int count = 0;
  QString name;
};

// A studio portrait in the set's colours: backdrop, lights, a figure in
// outline, the set's name and the photo's number.
QImage Photo(int set, int number, const QString& name, QSize size) {
  const int hue = (set * 29 + 330) % 360;
  const QColor deep = QColor::fromHsv(hue, 170, 110), light = QColor::fromHsv((hue + 25) % 360, 90, 250);
  const QColor dress = QColor::fromHsv((hue + 180 + number * 7) % 360, 150, 230);
  return Draw(
      size,
      [&](QPainter& p, QSizeF s) {
        Gradient(p, QRectF(QPointF(0, 0), s), {{0, light}, {1, deep}});
        Bokeh(p, s, 26, quint32(set * 1000 + number), QColor::fromHsv((hue + 40) % 360, 60, 255),
              s.height() / 6);
        // The figure stands at a place and in a pose of its own in each photo.
        const qreal cx = s.width() * (0.3 + 0.4 * ((number * 37) % 11) / 10.0);
        const qreal head = s.height() * 0.11;
        const QPointF h(cx, s.height() * (0.36 + 0.04 * (number % 3)));
        p.setPen(Qt::NoPen);
        QPainterPath body;
        body.moveTo(h + QPointF(-head * 0.5, head * 1.1));
        body.cubicTo(h + QPointF(-head * 2.2, head * 1.6), h + QPointF(-head * 2.0, head * 4.5),
                     h + QPointF(-head * 1.6, s.height()));
        body.lineTo(h + QPointF(head * 1.6, s.height()));
        body.cubicTo(h + QPointF(head * 2.0, head * 4.5), h + QPointF(head * 2.2, head * 1.6),
                     h + QPointF(head * 0.5, head * 1.1));
        body.closeSubpath();
        p.fillPath(body, dress);
        p.setBrush(QColor(0xFF, 0xE0, 0xC8));
        p.drawEllipse(h, head * 0.8, head);
        p.setBrush(QColor::fromHsv(25, 160, 70 + (set * 13) % 60));
        QPainterPath hair;
        hair.addEllipse(h + QPointF(0, -head * 0.25), head * 0.95, head * 0.85);
        QPainterPath face;
        face.addEllipse(h + QPointF(0, head * 0.25), head * 0.7, head * 0.8);
        p.drawPath(hair.subtracted(face));
        // A heart or a star beside the figure.
        p.setBrush(QColor(255, 255, 255, 190));
        const QPointF mark(cx + (cx < s.width() / 2 ? 1 : -1) * s.width() * 0.22, s.height() * 0.25);
        QPainterPath star;
        for (int k = 0; k < 10; ++k) {
          const qreal a = -M_PI / 2 + k * M_PI / 5, r = (k % 2 ? 0.4 : 1.0) * head * 0.7;
          const QPointF pt = mark + QPointF(std::cos(a), std::sin(a)) * r;
          k == 0 ? star.moveTo(pt) : star.lineTo(pt);
        }
        p.drawPath(star);
        p.setFont(Face(int(s.height() / 5), QFont::Black));
        p.setPen(QColor(255, 255, 255, 110));
        p.drawText(QRectF(s.width() * 0.04, s.height() * 0.02, s.width() * 0.6, s.height() / 4),
                   Qt::AlignLeft | Qt::AlignTop, QString::number(number).rightJustified(2, QLatin1Char('0')));
      },
      QStringLiteral("PHOTO %1  %2").arg(set, 2, 10, QLatin1Char('0')).arg(name),
      QStringLiteral("No. %1").arg(number, 2, 10, QLatin1Char('0')));
}

QSize PhotoSize(int set) {
  static const QSize sizes[] = {{480, 360}, {400, 300}, {320, 240}};
  return sizes[(set - 1) % 3];
}

// The photos' 4 : 3 at a size that leaves a gap between neighbours on the
// viewer's grid, whose centres lie about 130 pixels apart across and 108 down.
constexpr QSize kThumbnail(120, 90);

QString Number(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// The text lines of a committed file of the disc, read as the program reads
// them (code page 932 is not needed for the names checked here).
QStringList Lines(const QDir& disc, const QString& path) {
  QFile file(disc.filePath(path));
  if (!file.open(QIODevice::ReadOnly)) Fail("cannot read " + file.fileName());
  QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void CheckExists(const QDir& disc, const QString& path) {
  if (!QFile::exists(disc.filePath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')))))
    Fail("the index names " + path + ", which the generator does not draw");
}

}  // namespace

void MakeGalleryPictures(const QDir& disc) {
  // WALL\: the collections and the high-resolution folder.
  for (const Wallpaper& w : Wallpapers()) {
    const QString title = QString::fromUtf8(w.title);
    const QString sub = QStringLiteral("%1 × %2").arg(w.size.width()).arg(w.size.height());
    Save(disc, QStringLiteral("WALL\\WALL%1\\%2").arg(w.collection).arg(QLatin1String(w.file)),
         Draw(w.size, w.paint, title, sub));
  }
  for (const Wallpaper& w : Wallpapers()) {
    if (QLatin1String(w.file).endsWith(QLatin1String(".bmp"))) continue;
    QString big = QLatin1String(w.file);
    big.replace(QRegularExpression(QStringLiteral("_\\d+\\.jpg$")), QStringLiteral("_1600.jpg"));
    WriteImage(disc, QStringLiteral("WALL\\JPEG\\") + big,
               Draw({1600, 1200}, w.paint, QString::fromUtf8(w.title), QStringLiteral("1600 × 1200")), 80);
  }
  for (int n = 1; n <= 4; ++n) {
    const QStringList lines = Lines(disc, QStringLiteral("WALL/WALL%1/WALL%1.ini").arg(n));
    for (qsizetype i = 1; i < lines.size(); ++i)
      CheckExists(
          disc, QStringLiteral("WALL\\WALL%1\\").arg(n) + lines[i].section(QLatin1Char(':'), 0, 0).trimmed());
  }

  // IDOL\: the photos, their thumbnails and a high-resolution photo per set,
  // for the sets IDOL.INI lists.
  const QStringList sets = Lines(disc, QStringLiteral("IDOL/IDOL.INI"));
  for (qsizetype k = 0; k < sets.size(); ++k) {
    const QStringList fields = sets[k].split(QLatin1Char(','));
    if (fields.size() < 3) Fail("IDOL.INI line " + QString::number(k + 1) + " has fewer than three fields");
    const int set = int(k) + 1;
    const QString prefix = fields[0].trimmed();
    const int count = fields[1].trimmed().toInt();
    const QString name = BitmapLabel(400 + int(k)).section(QStringLiteral("  "), 1);
    for (int i = 1; i <= count; ++i) {
      const QImage photo = Photo(set, i, name, PhotoSize(set));
      WriteImage(disc, QStringLiteral("IDOL\\") + prefix + Number(i) + QStringLiteral(".JPG"), photo, 85);
      WriteImage(disc, QStringLiteral("IDOL\\INDEX\\") + prefix + Number(i) + QStringLiteral(".JPG"),
                 photo.scaled(kThumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 85);
    }
    WriteImage(disc, QStringLiteral("IDOL\\JPEG\\") + prefix + QStringLiteral("01_1280.JPG"),
               Photo(set, 1, name, {1280, 960}), 80);
    CheckExists(disc, QStringLiteral("IDOL\\") + prefix + QStringLiteral(".TXT"));
  }
}

}  // namespace korimax::mkdisc
