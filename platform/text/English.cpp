#include "platform/text/English.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace korimax {

namespace {

bool layerOn = false;

// A marked text with places (%1 …) as a pattern for the texts built from it.
struct Template {
  QString source;
  QRegularExpression pattern;
  QList<int> places;  // the place number of each capture, in order
};

// The patterns of the texts built from marked ones: made from the
// translation's sources on the first text that is not marked itself, since
// reading them and compiling the patterns costs a start-up that needs none.
struct Translation {
  QList<Template> templates;
  QStringList prefixes;    // "…: ", followed by a name or a path
  QStringList suffixes;    // " に…。", after a path
  QStringList blocks;      // several lines, within a longer text
  QList<Template> tails;   // "（…: " after a text, a list of names and a closing "）"
  QStringList closings;    // "）", " ほか）"
  QStringList separators;  // "、"
  QStringList sources;
};

QStringList ReadSources(const QString& tsPath) {
  QFile file(tsPath);
  QStringList sources;
  if (!file.open(QIODevice::ReadOnly)) return sources;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("source"))
      sources << xml.readElementText();
  }
  return sources;
}

std::optional<Template> MakeTemplate(const QString& source) {
  static const QRegularExpression place(QStringLiteral("%([1-9])"));
  QString pattern = QStringLiteral("^");
  QList<int> places;
  qsizetype literal = 0;
  qsizetype at = 0;
  auto it = place.globalMatch(source);
  while (it.hasNext()) {
    const auto m = it.next();
    const QString text = source.mid(at, m.capturedStart() - at);
    literal += text.size();
    pattern += QRegularExpression::escape(text) + QStringLiteral("(.+?)");
    places << m.captured(1).toInt();
    at = m.capturedEnd();
  }
  if (places.isEmpty()) return std::nullopt;
  literal += source.size() - at;
  if (literal == 0) return std::nullopt;
  pattern += QRegularExpression::escape(source.mid(at));
  // A template ending in ": " is followed by a name or a message.
  pattern += source.endsWith(QStringLiteral(": ")) ? QStringLiteral("(.*)$") : QStringLiteral("$");
  return Template{source, QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption),
                  places};
}

const QTranslator& Translator() {
  static const std::unique_ptr<QTranslator> translator = [] {
    auto t = std::make_unique<QTranslator>();
    // Built into the program: a failure is a build fault, and the layer then adds nothing.
    if (!t->load(QStringLiteral(":/i18n/korimax_en.qm"))) qWarning("korimax: the English texts are missing");
    return t;
  }();
  return *translator;
}

const Translation& Loaded() {
  static const std::unique_ptr<Translation> loaded = [] {
    auto t = std::make_unique<Translation>();
    t->sources = ReadSources(QStringLiteral(":/i18n/korimax_en.ts"));
    for (const QString& source : t->sources) {
      if (source.contains(QLatin1Char('\n'))) t->blocks << source;
      if (auto made = MakeTemplate(source)) {
        if (source.startsWith(QChar(0xFF08))) t->tails << *made;
        t->templates << *made;
      } else if (source.endsWith(QChar(0xFF09))) {
        t->closings << source;
      } else if (source.size() == 1 && source.at(0).isPunct()) {
        t->separators << source;
      } else if (source.endsWith(QStringLiteral(": ")) && source.size() > 2) {
        t->prefixes << source;
      } else if (source.startsWith(QLatin1Char(' ')) && source.trimmed().size() > 0) {
        t->suffixes << source;
      }
    }
    auto longestFirst = [](const QString& a, const QString& b) { return a.size() > b.size(); };
    std::sort(t->prefixes.begin(), t->prefixes.end(), longestFirst);
    std::sort(t->suffixes.begin(), t->suffixes.end(), longestFirst);
    std::sort(t->blocks.begin(), t->blocks.end(), longestFirst);
    std::sort(t->closings.begin(), t->closings.end(), longestFirst);
    return t;
  }();
  return *loaded;
}

QString Lookup(const QString& japanese) {
  const QString english = Translator().translate(kTextContext, japanese.toUtf8().constData());
  return english == japanese ? QString() : english;
}

// English with %n replaced by the pieces, in one pass (a piece may hold "%").
QString Fill(const QString& english, const QList<int>& places, const QStringList& pieces) {
  QString out;
  for (qsizetype i = 0; i < english.size(); ++i) {
    const QChar c = english.at(i);
    if (c == QLatin1Char('%') && i + 1 < english.size() && english.at(i + 1) >= QLatin1Char('1') &&
        english.at(i + 1) <= QLatin1Char('9')) {
      const int n = english.at(i + 1).digitValue();
      const qsizetype k = places.indexOf(n);
      if (k >= 0) {
        out += pieces.at(k);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

QString Translate(const QString& text);

QString TranslateOrKeep(const QString& text) {
  const QString english = Translate(text);
  return english.isEmpty() ? text : english;
}

QString Translate(const QString& text) {
  if (text.trimmed().isEmpty()) return QString();
  if (QString exact = Lookup(text); !exact.isEmpty()) return exact;
  // The marked texts of ASCII alone (two labels of the main menu) have been
  // looked up; any other such text (a name the disc gives in English) has
  // no English: answered without the patterns.
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) return QString();
  const Translation& t = Loaded();
  for (const Template& candidate : t.templates) {
    const auto m = candidate.pattern.match(text);
    if (!m.hasMatch()) continue;
    QStringList pieces;
    for (int k = 1; k <= candidate.places.size(); ++k) pieces << TranslateOrKeep(m.captured(k));
    QString english = Fill(Lookup(candidate.source), candidate.places, pieces);
    if (m.lastCapturedIndex() > candidate.places.size())
      english += TranslateOrKeep(m.captured(m.lastCapturedIndex()));
    return english;
  }
  for (const Template& tail : t.tails) {
    // The tail's opening words, up to its first place, after some text.
    const QString opening = tail.source.first(tail.source.indexOf(QLatin1Char('%')));
    const qsizetype at = text.indexOf(opening);
    if (at <= 0) continue;
    const auto m = tail.pattern.match(text.mid(at));
    if (!m.hasMatch()) continue;
    QStringList pieces;
    for (int k = 1; k <= tail.places.size(); ++k) pieces << m.captured(k);
    QString list = m.captured(m.lastCapturedIndex());
    QString closing;
    for (const QString& candidate : t.closings) {
      if (!list.endsWith(candidate)) continue;
      list.chop(candidate.size());
      closing = Lookup(candidate);
      break;
    }
    for (const QString& separator : t.separators) list.replace(separator, Lookup(separator));
    return TranslateOrKeep(text.first(at)) + Fill(Lookup(tail.source), tail.places, pieces) + list + closing;
  }
  for (const QString& prefix : t.prefixes) {
    if (text.size() > prefix.size() && text.startsWith(prefix))
      return Lookup(prefix) + TranslateOrKeep(text.mid(prefix.size()));
  }
  for (const QString& suffix : t.suffixes) {
    if (text.size() <= suffix.size() || !text.endsWith(suffix)) continue;
    // The English of a suffix may say where the text before it goes (%1).
    const QString english = Lookup(suffix);
    const QString head = TranslateOrKeep(text.first(text.size() - suffix.size()));
    return english.contains(QLatin1String("%1")) ? Fill(english, {1}, {head}) : head + english;
  }
  if (text.contains(QLatin1Char('\n'))) {
    // Marked texts of several lines inside the text first, then line by line.
    QString rest = text;
    bool any = false;
    for (const QString& block : t.blocks) {
      if (!rest.contains(block)) continue;
      rest.replace(block, Lookup(block));
      any = true;
    }
    QStringList lines = rest.split(QLatin1Char('\n'));
    for (QString& line : lines) {
      const QString english = Translate(line);
      if (english.isEmpty()) continue;
      line = english;
      any = true;
    }
    if (any) return lines.join(QLatin1Char('\n'));
  }
  return QString();
}

}  // namespace

bool EnglishLayerWanted(const QString& langOption, const QString& messageLocale) {
  if (langOption == QLatin1String("en")) return true;
  if (langOption == QLatin1String("ja")) return false;
  return !messageLocale.startsWith(QLatin1String("ja"));
}

QString MessageLocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return value;
  }
  return QString();
}

void SetEnglishLayer(bool on) {
  layerOn = on;
  if (on) Translator();
}

bool EnglishLayerOn() { return layerOn; }

QString EnglishTranslationOf(const QString& japanese) { return Translate(japanese); }

QString EnglishFor(const QString& japanese) { return layerOn ? Translate(japanese) : QString(); }

QString WithEnglish(const QString& japanese) {
  const QString english = EnglishFor(japanese);
  return english.isEmpty() ? japanese : japanese + QStringLiteral("\n\n") + english;
}

QString WithEnglishBeside(const QString& japanese) {
  const QString english = EnglishFor(japanese);
  return english.isEmpty() ? japanese : japanese + QStringLiteral(" (") + english + QLatin1Char(')');
}

QStringList TranslatedSourceTexts() { return Loaded().sources; }

}  // namespace korimax
