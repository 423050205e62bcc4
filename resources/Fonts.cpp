// The Windows face names the windows ask for, mapped to installed Gothic
// faces; without this fontconfig would answer them with a Latin face.
#include "resources/Bitmaps.h"

#include <QFontDatabase>

#include <mutex>

namespace korimax {
namespace {

QStringList Installed(const QStringList& wanted) {
  const QStringList families = QFontDatabase::families();
  QStringList found;
  for (const QString& f : wanted)
    if (families.contains(f, Qt::CaseInsensitive)) found.append(f);
  return found;
}

}  // namespace

void SubstituteJapaneseFonts() {
  static std::once_flag once;
  std::call_once(once, [] {
    const QStringList fixed =
        Installed({"IPAGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP", "IPAPGothic"});
    const QStringList proportional =
        Installed({"IPAPGothic", "Noto Sans CJK JP", "IPAGothic"});
    if (!fixed.isEmpty()) {
      QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), fixed);
      QFont::insertSubstitutions(QStringLiteral("MS Gothic"), fixed);
    }
    if (!proportional.isEmpty()) {
      QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), proportional);
      QFont::insertSubstitutions(QStringLiteral("MS PGothic"), proportional);
      QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"), proportional);
    }
  });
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
