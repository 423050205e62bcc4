// The Windows faces the windows ask for, and the font the bitmaps' labels are
// drawn in.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace korimax {

// Maps the Windows face names the windows ask for (ＭＳ ゴシック, ＭＳ Ｐゴシック, MS UI
// Gothic) to installed Gothic faces; call once after the application exists.
// Repeated calls add nothing.
void SubstituteJapaneseFonts();

// A Windows face by name at a point size (the substitutions made first).
QFont WindowsFont(const QString& face, double points, bool bold = false);
// ＭＳ Ｐゴシック, the face most controls use, at a point size.
QFont PGothic(double points, bool bold = false);

// The Gothic face the bitmaps' labels are drawn in, at a pixel size.
QFont LabelFont(int pixelSize, bool bold = true);

}  // namespace korimax
