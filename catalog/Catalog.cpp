#include "catalog/Catalog.h"

#include "platform/Errors.h"
#include "platform/text/Text.h"
#include "services/DiscServices.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace korimax {

namespace {

// Lines and texts are counted in 16 bits by the reader.
constexpr qsizetype kLongestLine = 32767;

// The number of a text as a whole number in [low, high], or nullopt when it
// lies outside (the conversion overflows).
std::optional<long long> WholeNumber(const QString& text, long long low, long long high) {
  const double value = RoundHalfEven(ReadNumber(text));
  if (!(value >= static_cast<double>(low) && value <= static_cast<double>(high))) return std::nullopt;
  return static_cast<long long>(value);
}

// The stored code of an install kind keyword; exact case, after trimming.
QString KindCode(const QString& keyword) {
  static const std::pair<const char*, const char*> kTable[] = {
      {"DOS", "DOS"},       {"LHA", "LHA32"}, {"ZIP", "ZIP32"}, {"ROOT", "ROOT"},
      {"FOLDER", "FOLDER"}, {"COPY", "COPY"}, {"LAU", "LAU"},   {"NOTICE", "NOTICE"},
  };
  for (const auto& [word, code] : kTable)
    if (keyword == QLatin1String(word)) return QString::fromLatin1(code);
  return QString();
}

}  // namespace

double ReadNumber(const QString& text) {
  std::string digits;
  bool seenDigitOrPoint = false;
  bool seenPoint = false;
  bool seenSign = false;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
    if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && !seenSign && !seenDigitOrPoint) {
      seenSign = true;
      if (c == QLatin1Char('-')) digits += '-';
      continue;
    }
    if (c == QLatin1Char('.') && !seenPoint) {
      seenPoint = true;
      seenDigitOrPoint = true;
      digits += '.';
      continue;
    }
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      seenDigitOrPoint = true;
      digits += static_cast<char>(c.unicode());
      continue;
    }
    break;
  }
  // Locale-independent; "-", "." and "-." hold no number and give 0.
  double value = 0.0;
  const char* first = digits.data();
  const char* last = first + digits.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) {
    // Too large, or too small to tell from 0.
    const std::string whole = digits.substr(0, digits.find('.'));
    if (whole.find_first_of("123456789") == std::string::npos) return 0.0;
    return digits.starts_with('-') ? -HUGE_VAL : HUGE_VAL;
  }
  if (error != std::errc() || end == first) return 0.0;
  return value == 0.0 ? 0.0 : value;  // no negative zero
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1.0;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

const Catalog::Entry* Catalog::EntryAt(int category, int item) const {
  if (category < 0 || item < 0 || static_cast<size_t>(category) >= categories_.size()) return nullptr;
  const auto& entries = categories_[static_cast<size_t>(category)].entries;
  if (static_cast<size_t>(item) >= entries.size()) return nullptr;
  return &entries[static_cast<size_t>(item)];
}

QString Catalog::ItemFiles(int category, int item) const {
  const Entry* e = EntryAt(category, item);
  return e ? e->file : QString();
}

QString Catalog::ItemKinds(int category, int item) const {
  const Entry* e = EntryAt(category, item);
  return e ? e->kind : QString();
}

QString Catalog::ItemTitles(int category, int item) const {
  const Entry* e = EntryAt(category, item);
  return e ? e->title : QString();
}

QString Catalog::ItemNotes(int category, int item) const {
  const Entry* e = EntryAt(category, item);
  return e ? e->note : QString();
}

std::int16_t Catalog::CategoryItemCounts(int category) const {
  if (category < 0 || static_cast<size_t>(category) >= categories_.size()) return 0;
  return categories_[static_cast<size_t>(category)].count;
}

QString Catalog::CategoryNames(int category) const {
  if (category < 0 || static_cast<size_t>(category) >= categories_.size()) return QString();
  return categories_[static_cast<size_t>(category)].name;
}

Result<Catalog> ParseCatalog(const QString& text) {
  Catalog catalog;
  LineReader reader(text);
  // Every failure names the line last read (or the one that is missing).
  auto fail = [&reader](const QString& reason, int line = 0) {
    return Error::Message(reason, line > 0 ? line : reader.LinesRead());
  };
  // Every line is trimmed; one the reader cannot count fails the read.
  auto nextLine = [&reader]() -> std::optional<QString> {
    QString line = TrimBlanks(reader.ReadLine());
    if (line.size() > kLongestLine) return std::nullopt;
    return line;
  };
  const QString tooLong =
      QStringLiteral(QT_TRANSLATE_NOOP("korimax", "行が長すぎます（%1 文字まで）")).arg(kLongestLine);

  if (reader.AtEnd()) return fail(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ファイルが空です")), 1);
  const auto header = nextLine();
  if (!header) return fail(tooLong);
  const qsizetype comma = header->indexOf(QLatin1Char(','));
  const QString badHeader =
      QStringLiteral(QT_TRANSLATE_NOOP("korimax", "1 行目が「区分の数,項目の最大数」ではありません"));
  if (comma < 0) return fail(badHeader);
  const auto count = WholeNumber(TrimBlanks(header->left(comma)), std::numeric_limits<int>::min(),
                                 std::numeric_limits<int>::max());
  const auto capacity = WholeNumber(TrimBlanks(header->mid(comma + 1)), std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max());
  if (!count || !capacity || *count < 1 || *capacity < 1) return fail(badHeader);
  catalog.CategoryCount = static_cast<int>(*count);
  catalog.ItemCapacity = static_cast<int>(*capacity);

  while (!reader.AtEnd()) {
    const auto line = nextLine();
    if (!line) return fail(tooLong);
    if (!line->startsWith(QLatin1Char('['))) continue;

    const qsizetype colon = line->indexOf(QLatin1Char(':'));
    const qsizetype bracket = line->indexOf(QLatin1Char(']'));
    if (colon < 0 || bracket < 0 || bracket < colon)
      return fail(
          QStringLiteral(QT_TRANSLATE_NOOP("korimax", "区分の行が「[番号:名前]項目数」ではありません")));
    const auto number = WholeNumber(TrimBlanks(line->mid(1, colon - 1)), INT16_MIN, INT16_MAX);
    const QString badNumber =
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "区分の番号が 0 から %1 までの数ではありません"))
            .arg(catalog.CategoryCount - 1);
    if (!number) return fail(badNumber);
    catalog.CurrentCategory = static_cast<std::int16_t>(*number);
    if (*number < 0 || *number >= catalog.CategoryCount) return fail(badNumber);
    const auto entries = WholeNumber(line->mid(bracket + 1), INT16_MIN, INT16_MAX);
    if (!entries || *entries > catalog.ItemCapacity)
      return fail(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "区分の項目数が最大数 %1 を超えています"))
                      .arg(catalog.ItemCapacity));

    const auto c = static_cast<size_t>(*number);
    if (catalog.categories_.size() <= c) catalog.categories_.resize(c + 1);
    Catalog::Category& category = catalog.categories_[c];
    category.name = TrimBlanks(line->mid(colon + 1, bracket - colon - 1));
    category.count = static_cast<std::int16_t>(*entries);

    for (long long j = 0; j < *entries; ++j) {
      if (reader.AtEnd())
        return fail(QStringLiteral(
                        QT_TRANSLATE_NOOP(
                            "korimax", "ファイルが終わり、区分 %1 の項目が %2 件のうち %3 件しかありません"))
                        .arg(*number)
                        .arg(*entries)
                        .arg(j),
                    reader.LinesRead() + 1);
      const auto entryLine = nextLine();
      if (!entryLine) return fail(tooLong);
      const auto split = SplitFields(*entryLine, QStringLiteral("~"));
      if (!split) return split.error().AtLine(reader.LinesRead());
      const std::optional<QStringList>& fields = *split;
      if (!fields || fields->size() < 3)
        return fail(
            QStringLiteral(QT_TRANSLATE_NOOP("korimax", "項目の行に「~」で区切られた欄が 3 つありません")));
      const auto item = static_cast<size_t>(j);
      // Lines come one per entry, so the row never outgrows the file.
      if (category.entries.size() <= item) category.entries.resize(item + 1);
      Catalog::Entry& entry = category.entries[item];
      entry.file = TrimBlanks(fields->at(0));
      entry.title = TrimBlanks(fields->at(1));
      entry.note = TrimBlanks(fields->at(2));
      // Every entry line stores its kind, the empty one included, so that an
      // entry of a repeated section never keeps the kind of the one it
      // overwrites.
      entry.kind = fields->size() > 3 ? KindCode(TrimBlanks(fields->at(3))) : QString();
    }
  }
  return catalog;
}

Result<Catalog> LoadCatalog(Host& host, const QString& catalogFolder) {
  static const IndexFileOptions kOptions{
      Error::Message(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ファイルを読み込めません"))),
      /*showFailures=*/false};
  return LoadIndexFile(host, catalogFolder + QLatin1Char('\\') + catalogFolder + QStringLiteral(".INI"),
                       kOptions, ParseCatalog);
}

}  // namespace korimax
