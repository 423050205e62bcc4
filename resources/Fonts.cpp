// The Windows face names the windows ask for, mapped to installed Gothic
// faces; without this fontconfig would answer them with a Latin face.
#include "resources/Fonts.h"

#include <mutex>

namespace korimax {

// Qt tries a family's substitutes in order and skips those not installed, so
// the lists name every candidate and no font database scan (several
// milliseconds through fontconfig) is needed at start-up.
void SubstituteJapaneseFonts() {
  static std::once_flag once;
  std::call_once(once, [] {
    const QStringList fixed = {"IPAGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP", "IPAPGothic"};
    const QStringList proportional = {"IPAPGothic", "Noto Sans CJK JP", "IPAGothic"};
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), fixed);
    QFont::insertSubstitutions(QStringLiteral("MS Gothic"), fixed);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), proportional);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), proportional);
    QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"), proportional);
  });
}

QFont WindowsFont(const QString& face, double points, bool bold) {
  // A face asked for before the substitutions would be measured as fontconfig
  // answers it, and a window made first would lay out in the wrong face.
  SubstituteJapaneseFonts();
  QFont font(face);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont PGothic(double points, bool bold) {
  return WindowsFont(QStringLiteral("ＭＳ Ｐゴシック"), points, bold);
}

QFont LabelFont(int pixelSize, bool bold) {
  SubstituteJapaneseFonts();
  QFont font;
  // Noto has a real bold weight; the IPA faces behind the substitution only
  // a synthetic one.
  font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("ＭＳ Ｐゴシック")});
  font.setPixelSize(pixelSize);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace korimax
