// The numbered bitmaps: one table of ids with their size, style and label,
// and one painter per style. Highlighted pictures are the normal ones drawn
// in a pale palette.
#include "resources/Bitmaps.h"

#include "resources/Drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <iterator>

namespace korimax {
namespace {

// Chooses the colours in LookOf and the painter in Draw: TitleStrip has its own painter, the other
// styles share DrawButton. A new style needs a case in LookOf, or it gets the empty look returned
// at the end of that function.
enum class Style {
  OrangeBar,    // main menu 0-14
  BlueBar,      // main menu 15-16
  GreenPill,    // main menu bottom row
  TitleStrip,   // list window title strips
  ListButton,   // list window buttons
  WallBar,      // wallpaper collections
  PhotoBar,     // photo sets
  SmallButton,  // the four small buttons of the gallery menus
  ViewerButton,
  BookBar,     // white on a yellow bar
  PinkButton,  // white on pink
};

// A '|' in a label breaks the line on the picture and is left out of the
// label's one-line form.
struct Entry {
  // Must be unique in kNormal, since the lookup stops at the first match, and must not equal a
  // shifted id from kHighlights.
  int id;
  int width;
  int height;
  Style style;
  // UTF-8 text, decoded with fromUtf8 both for drawing and for the accessible name.
  const char* label;
};

// Normal pictures only; the highlighted ones have no rows here and are derived through
// kHighlights. An id added inside or next to a highlighted block needs its range checked too.
constexpr Entry kNormal[] = {
    {10, 192, 37, Style::OrangeBar, "市販ソフトに負けない|高機能フリーソフト大収録"},
    {11, 192, 37, Style::OrangeBar, "EXCEL POWER UP TOOLS"},
    {12, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "無料ソフト300本")},
    {13, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "シェアウェア100本")},
    {14, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "撮り下ろしアイドル写真集")},
    {15, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "壁紙")},
    {16, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "アイコン")},
    {17, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "カーソル")},
    {18, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "フォント")},
    {19, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "デジタル小説")},
    {20, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "スキンデータ")},
    {21, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "サウンド")},
    {22, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "クラシック")},
    {23, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "スクリーンセーバー")},
    {24, 192, 37, Style::OrangeBar, QT_TRANSLATE_NOOP("korimax", "ホームページ素材")},
    {25, 192, 37, Style::BlueBar, QT_TRANSLATE_NOOP("korimax", "エラーが出る場合")},
    {26, 192, 37, Style::BlueBar, QT_TRANSLATE_NOOP("korimax", "ADSLで楽々ダウンロード")},
    {27, 126, 37, Style::GreenPill, QT_TRANSLATE_NOOP("korimax", "お読みください")},
    {28, 136, 37, Style::GreenPill, "おすすめ|ADSLサービス"},
    {29, 135, 37, Style::GreenPill, "初心者卒業! |ドメインでアドレスが短く!"},
    {30, 85, 37, Style::GreenPill, "BBplus"},
    {31, 79, 37, Style::GreenPill, QT_TRANSLATE_NOOP("korimax", "終 了")},

    {100, 640, 45, Style::TitleStrip,
     QT_TRANSLATE_NOOP("korimax", "市販ソフトに負けない高機能フリーソフト大収録")},
    {101, 640, 45, Style::TitleStrip, "EXCEL POWER UP TOOLS"},
    {102, 640, 45, Style::TitleStrip, QT_TRANSLATE_NOOP("korimax", "フォント")},
    {103, 640, 45, Style::TitleStrip, QT_TRANSLATE_NOOP("korimax", "スキンデータ")},
    {104, 640, 45, Style::TitleStrip, QT_TRANSLATE_NOOP("korimax", "スクリーンセーバー")},

    {400, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 01  春野さくら")},
    {401, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 02  夏目あおい")},
    {402, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 03  秋山もみじ")},
    {403, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 04  冬木ゆき")},
    {404, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 05  星野ひかり")},
    {405, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 06  月岡しずく")},
    {406, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 07  花村ことね")},
    {407, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 08  水瀬なぎさ")},
    {408, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 09  朝倉みお")},
    {409, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 10  白石かれん")},
    {410, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 11  橘りんか")},
    {411, 260, 45, Style::PhotoBar, QT_TRANSLATE_NOOP("korimax", "PHOTO 12  桜井まどか")},
    {412, 100, 30, Style::SmallButton, QT_TRANSLATE_NOOP("korimax", "使い方")},
    {413, 100, 30, Style::SmallButton, QT_TRANSLATE_NOOP("korimax", "高解像度画像")},
    {414, 100, 30, Style::SmallButton, QT_TRANSLATE_NOOP("korimax", "収録画像一覧")},
    {415, 100, 30, Style::SmallButton, QT_TRANSLATE_NOOP("korimax", "戻る")},

    {550, 150, 30, Style::ViewerButton, "<< BACK"},
    {551, 150, 30, Style::ViewerButton, "NEXT >>"},
    {552, 100, 30, Style::ViewerButton, QT_TRANSLATE_NOOP("korimax", "戻る")},

    {600, 102, 31, Style::ListButton, QT_TRANSLATE_NOOP("korimax", "DLLセットアップ")},
    {601, 102, 31, Style::ListButton, QT_TRANSLATE_NOOP("korimax", "使い方")},
    {602, 102, 31, Style::ListButton, QT_TRANSLATE_NOOP("korimax", "解凍")},
    {603, 102, 31, Style::ListButton, QT_TRANSLATE_NOOP("korimax", "戻る")},

    {700, 540, 45, Style::WallBar, QT_TRANSLATE_NOOP("korimax", "WALL 1  日本の四季 風景写真")},
    {701, 540, 45, Style::WallBar, QT_TRANSLATE_NOOP("korimax", "WALL 2  夜景と星空")},
    {702, 540, 45, Style::WallBar, QT_TRANSLATE_NOOP("korimax", "WALL 3  CGファンタジーアート")},
    {703, 540, 45, Style::WallBar, QT_TRANSLATE_NOOP("korimax", "WALL 4  かわいい動物たち")},
    {704, 100, 30, Style::SmallButton, QT_TRANSLATE_NOOP("korimax", "使い方")},
    {705, 100, 30, Style::SmallButton, QT_TRANSLATE_NOOP("korimax", "高解像度画像")},
    {706, 100, 30, Style::SmallButton, QT_TRANSLATE_NOOP("korimax", "収録画像一覧")},
    {707, 100, 30, Style::SmallButton, QT_TRANSLATE_NOOP("korimax", "戻る")},

    {800, 540, 45, Style::BookBar, QT_TRANSLATE_NOOP("korimax", "最初にお読みください")},
    {801, 540, 45, Style::BookBar, QT_TRANSLATE_NOOP("korimax", "青山 湊")},
    {802, 540, 45, Style::BookBar, QT_TRANSLATE_NOOP("korimax", "北条 透")},
    {803, 540, 45, Style::BookBar, QT_TRANSLATE_NOOP("korimax", "三浦 千尋")},
    {804, 540, 45, Style::BookBar, QT_TRANSLATE_NOOP("korimax", "高瀬 陽介")},
    {805, 540, 45, Style::BookBar, QT_TRANSLATE_NOOP("korimax", "森 彩花")},
    {806, 100, 30, Style::PinkButton, QT_TRANSLATE_NOOP("korimax", "戻る")},
};

// Highlighted pictures: ids first..last of the normal table, shifted.
struct HighlightRange {
  // Both ends are inclusive. The highlighted id is the normal id plus offset, so 10..31 with
  // offset 100 gives 110..131.
  int first;
  int last;
  int offset;
};
// The offsets are chosen per block so that no shifted id lands on a normal one: 400..415 becomes
// 420..435, and 800..806 becomes 820..826. The title strips 100..104 are in no range and so have
// no highlighted form. Each range must be free of gaps in kNormal, because BitmapIds lists every
// number in it.
constexpr HighlightRange kHighlights[] = {
    {10, 31, 100}, {400, 415, 20}, {550, 552, 10}, {600, 603, 10}, {700, 707, 10}, {800, 806, 20},
};

// Result of a lookup. A null entry means the id is unknown, and callers test that before they use
// anything else.
struct Found {
  const Entry* entry = nullptr;
  bool highlighted = false;
};

// Linear search. The pointer refers to the constant table, so it stays valid for the life of the
// program and nobody frees it.
const Entry* FindNormal(int id) {
  auto it = std::find_if(std::begin(kNormal), std::end(kNormal), [id](const Entry& e) { return e.id == id; });
  return it == std::end(kNormal) ? nullptr : &*it;
}

Found Find(int id) {
  // A normal id wins over a highlighted reading of the same number.
  if (const Entry* e = FindNormal(id)) return {e, false};
  for (const HighlightRange& r : kHighlights) {
    // Undo the shift, then see whether the result falls in this range. For 826 the ranges before
    // the last give 726, 806, 816, 816 and 816, all outside their own bounds; the last gives 806,
    // which is inside 800..806, so the entry of 806 is returned as highlighted.
    int normal = id - r.offset;
    if (normal >= r.first && normal <= r.last) return {FindNormal(normal), true};
  }
  return {};
}

// Colours and measures of one style. DrawTitleStrip reads some fields differently: top and bottom
// become the left and right ends of its gradient, and edge becomes the accent colour.
struct Look {
  QColor top;     // gradient at the top edge
  QColor bottom;  // gradient at the bottom edge
  QColor edge;    // outline
  QColor text;
  QColor shadow;  // text shadow; invalid for none
  int radius;     // corner radius in pixels; -1 for half the height
  // Upper limit for the text size; DrawLabel goes smaller when a label does not fit.
  int maxTextPx;
};

// Fixed palette per style. There is no default case, so a compiler that checks switches over enums
// can point out a style left out here.
Look LookOf(Style style) {
  switch (style) {
    case Style::OrangeBar:
      return {QColor(0xFF, 0xB0, 0x40),
              QColor(0xE0, 0x5A, 0x00),
              QColor(0x8A, 0x34, 0x00),
              Qt::white,
              QColor(0x7A, 0x2A, 0x00),
              7,
              17};
    case Style::BlueBar:
      return {QColor(0x6C, 0xB8, 0xFF),
              QColor(0x17, 0x5C, 0xD0),
              QColor(0x0A, 0x2F, 0x78),
              Qt::white,
              QColor(0x08, 0x25, 0x60),
              7,
              17};
    case Style::GreenPill:
      // Radius -1 rounds the ends fully, whatever the picture's height.
      return {QColor(0x7E, 0xDC, 0x6A),
              QColor(0x1E, 0x8E, 0x2E),
              QColor(0x0E, 0x52, 0x18),
              Qt::white,
              QColor(0x0A, 0x40, 0x10),
              -1,
              15};
    case Style::TitleStrip:
      // The radius is not used for this style, since its painter fills plain rectangles.
      return {QColor(0x1C, 0x2E, 0x6E),
              QColor(0x08, 0x10, 0x34),
              QColor(0xFF, 0x8A, 0x00),
              Qt::white,
              QColor(0, 0, 0),
              0,
              24};
    case Style::ListButton:
      return {QColor(0x74, 0x98, 0xD8),
              QColor(0x24, 0x48, 0x92),
              QColor(0x10, 0x24, 0x52),
              Qt::white,
              QColor(0x0C, 0x1C, 0x44),
              5,
              15};
    case Style::WallBar:
      return {QColor(0x9C, 0x86, 0xF0),
              QColor(0x44, 0x2A, 0xA8),
              QColor(0x22, 0x12, 0x60),
              Qt::white,
              QColor(0x1A, 0x0C, 0x50),
              8,
              22};
    case Style::PhotoBar:
      return {QColor(0xFF, 0x9C, 0xC4),
              QColor(0xD8, 0x2C, 0x70),
              QColor(0x80, 0x10, 0x3C),
              Qt::white,
              QColor(0x70, 0x08, 0x30),
              8,
              19};
    case Style::SmallButton:
      return {QColor(0x8A, 0x98, 0xB4),
              QColor(0x34, 0x40, 0x5C),
              QColor(0x18, 0x1E, 0x30),
              Qt::white,
              QColor(0x10, 0x14, 0x24),
              5,
              14};
    case Style::ViewerButton:
      return {QColor(0x6E, 0x7C, 0x92),
              QColor(0x26, 0x2E, 0x3C),
              QColor(0xA0, 0xAC, 0xC0),
              Qt::white,
              QColor(0, 0, 0),
              5,
              15};
    case Style::BookBar:
      return {QColor(0xFF, 0xE4, 0x60),
              QColor(0xE8, 0xA2, 0x00),
              QColor(0x96, 0x62, 0x00),
              Qt::white,
              QColor(0x7A, 0x4E, 0x00),
              8,
              22};
    case Style::PinkButton:
      return {QColor(0xFF, 0xA8, 0xD0),
              QColor(0xE2, 0x48, 0x8E),
              QColor(0x8C, 0x18, 0x4C),
              Qt::white,
              QColor(0x70, 0x10, 0x3C),
              5,
              15};
  }
  return {};
}

// The pale form: the colours washed towards white, the text in the deep
// colour of the normal picture so that it stays legible.
Look Pale(const Look& normal) {
  // Starting from a copy keeps radius and maxTextPx, so a label has the same size and place in
  // both forms and does not jump when the picture is swapped.
  Look pale = normal;
  // A share of the way to white: the orange bar's top (255, 176, 64) becomes about (255, 233,
  // 202).
  pale.top = Blend(normal.top, Qt::white, 0.72);
  pale.bottom = Blend(normal.bottom, Qt::white, 0.55);
  pale.edge = Blend(normal.edge, Qt::white, 0.35);
  // darker(150) divides the brightness by 1.5, so the orange bar's bottom (224, 90, 0) gives text
  // of about (149, 60, 0).
  pale.text = normal.bottom.darker(150);
  // A light, partly transparent shadow, because the dark one of the normal look would blur dark
  // text.
  pale.shadow = QColor(255, 255, 255, 200);
  return pale;
}

// A label without '|' gives a single line.
QStringList LinesOf(const char* label) {
  QStringList lines = QString::fromUtf8(label).split(u'|');
  // Trimming keeps spaces around the break from shifting a centred line: the first line of id 29
  // ends in a space before its '|'.
  for (QString& line : lines) line = line.trimmed();
  return lines;
}

// Paints from back to front: body, gloss, outline, text. The outline comes after both fills so
// that neither covers its inner half.
void DrawButton(QPainter& p, QSizeF size, const Look& look, const QStringList& lines) {
  // The half-pixel inset puts the centre of the one-pixel outline in the middle of the edge
  // pixels. At 192 x 37 the box runs from 0.5 to 191.5 and from 0.5 to 36.5, and the stroke just
  // fills the canvas without being cut off.
  const QRectF box(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
  // For a pill 37 high the box is 36 high and the radius 18.
  const qreal radius = look.radius < 0 ? box.height() / 2.0 : look.radius;

  QPainterPath shape;
  shape.addRoundedRect(box, radius, radius);
  QLinearGradient fill(0, 0, 0, size.height());
  fill.setColorAt(0.0, look.top);
  // Slightly past the halfway colour just above the middle, so the upper half changes a little
  // faster than the lower.
  fill.setColorAt(0.48, Blend(look.top, look.bottom, 0.55));
  fill.setColorAt(1.0, look.bottom);
  p.fillPath(shape, fill);

  // Gloss on the upper half.
  QPainterPath gloss;
  // For a picture 37 high this spans from 2 to 18.2, just short of the middle.
  const QRectF upper(box.left() + 2, box.top() + 1.5, box.width() - 4, box.height() * 0.45);
  // Two pixels less than the body's radius, to follow its corner from inside. The clamp stops a
  // radius under 2 from going negative.
  gloss.addRoundedRect(upper, std::max<qreal>(radius - 2, 0), std::max<qreal>(radius - 2, 0));
  QLinearGradient shine(0, upper.top(), 0, upper.bottom());
  // White that fades from about half opaque to almost nothing, so the body colour shows through.
  shine.setColorAt(0.0, QColor(255, 255, 255, 120));
  shine.setColorAt(1.0, QColor(255, 255, 255, 10));
  p.fillPath(gloss, shine);

  p.setPen(QPen(look.edge, 1.0));
  p.drawPath(shape);

  // A pill needs more room at the sides to keep text off its round ends: 36 * 0.22 is about 7.9
  // pixels against 5 for the others.
  const qreal pad = look.radius < 0 ? box.height() * 0.22 : 5.0;
  DrawLabel(p, box.adjusted(pad, 1, -pad, -1), lines, look.maxTextPx, look.text, look.shadow,
            Qt::AlignCenter);
}

void DrawTitleStrip(QPainter& p, QSizeF size, const Look& look, const QStringList& lines, bool pale) {
  // Runs from left to right, unlike the vertical gradient of the buttons.
  QLinearGradient fill(0, 0, size.width(), 0);
  fill.setColorAt(0.0, look.top);
  fill.setColorAt(1.0, look.bottom);
  p.fillRect(QRectF(QPointF(0, 0), size), fill);
  // An orange accent: a block at the left and a rule along the bottom.
  const QColor accent = pale ? Blend(look.edge, Qt::white, 0.4) : look.edge;
  // Ten pixels are left free above and below, so a strip 45 high gets a block 25 high, from x = 14
  // to 22.
  p.fillRect(QRectF(14, 10, 8, size.height() - 20), accent);
  p.fillRect(QRectF(0, size.height() - 3, size.width(), 3), accent);
  // A faint light line along the top edge.
  p.fillRect(QRectF(0, 0, size.width(), 1), QColor(255, 255, 255, 60));
  // The text starts 12 pixels right of the block and ends 14 before the right edge. On a strip 45
  // high its rectangle runs from 2 to 40, clear of the rule that starts at 42.
  DrawLabel(p, QRectF(34, 2, size.width() - 48, size.height() - 7), lines, look.maxTextPx, look.text,
            look.shadow, Qt::AlignLeft | Qt::AlignVCenter);
}

// Common route for both forms of a picture: same size and lines, with only the colours changed by
// Pale.
QImage Draw(const Entry& entry, bool highlighted, qreal dpr) {
  const QSize logical(entry.width, entry.height);
  // NewCanvas records the ratio in the image, so the painters below work in logical pixels at any
  // dpr.
  QImage image = NewCanvas(logical, dpr);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const Look normal = LookOf(entry.style);
  const Look look = highlighted ? Pale(normal) : normal;
  const QStringList lines = LinesOf(entry.label);
  if (entry.style == Style::TitleStrip)
    DrawTitleStrip(p, logical, look, lines, highlighted);
  else
    DrawButton(p, logical, look, lines);
  return image;
}

}  // namespace

// A highlighted id reports the size of its normal picture. The default QSize is invalid, which is
// how Bitmap() recognises an unknown id.
QSize BitmapSize(int id) {
  const Found f = Find(id);
  return f.entry ? QSize(f.entry->width, f.entry->height) : QSize();
}

// Draws anew on each call; Bitmap() in BuiltIn.cpp is the one that caches.
QImage BitmapImage(int id, qreal devicePixelRatio) {
  const Found f = Find(id);
  if (!f.entry) return {};
  return Draw(*f.entry, f.highlighted, devicePixelRatio);
}

QString BitmapLabel(int id) {
  const Found f = Find(id);
  // Only the '|' goes, and no space is put in its place, so the two parts join directly unless the
  // label has a space there. A highlighted id gives the same label as its normal one.
  return f.entry ? QString::fromUtf8(f.entry->label).remove(u'|') : QString();
}

// Built from the same two tables as Find, so each listed id can be drawn.
QList<int> BitmapIds() {
  QList<int> ids;
  for (const Entry& e : kNormal) ids.append(e.id);
  for (const HighlightRange& r : kHighlights)
    for (int id = r.first; id <= r.last; ++id) ids.append(id + r.offset);
  // Needed because the highlighted ids are appended after 806 although many are smaller, such as
  // 110..131.
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace korimax
