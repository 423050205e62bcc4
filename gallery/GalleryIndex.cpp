#include "gallery/GalleryIndex.h"

#include "platform/Errors.h"
#include "platform/text/Text.h"
#include "services/DiscServices.h"

#include <limits>

namespace korimax {

namespace {

const IndexFileOptions kGalleryIndex{Error::Run(RunError::PathFileAccess), /*showFailures=*/true};

}  // namespace

const WallpaperEntry& WallpaperList::Entry(std::int64_t k) const {
  static const WallpaperEntry kEmpty;
  if (k < 1 || k > static_cast<std::int64_t>(Entries.size())) return kEmpty;
  return Entries[static_cast<std::size_t>(k - 1)];
}

Result<std::int32_t> ParseWholeNumber(const QString& text) {
  const QString t = TrimBlanks(text);
  qsizetype pos = 0;
  bool negative = false;
  if (pos < t.size() && (t.at(pos) == QLatin1Char('+') || t.at(pos) == QLatin1Char('-'))) {
    negative = t.at(pos) == QLatin1Char('-');
    ++pos;
  }
  if (pos == t.size()) return Error::Run(RunError::TypeMismatch);
  // Accumulate with a cap just past the 32-bit range, so that long digit runs
  // cannot overflow the accumulator itself.
  constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
  std::int64_t value = 0;
  for (; pos < t.size(); ++pos) {
    const char16_t c = t.at(pos).unicode();
    if (c < u'0' || c > u'9') return Error::Run(RunError::TypeMismatch);
    value = std::min(kCap, value * 10 + (c - u'0'));
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
    return Error::Run(RunError::Overflow);
  return static_cast<std::int32_t>(value);
}

Result<WallpaperList> ParseWallpaperList(const QString& text) {
  LineReader reader(text);
  if (reader.AtEnd()) return Error::Run(RunError::InputPastEnd, 1);
  const auto count = ParseWholeNumber(reader.ReadLine());
  if (!count) return count.error().AtLine(1);
  if (*count < 1) return Error::Run(RunError::SubscriptOutOfRange, 1);

  WallpaperList list;
  list.PictureCount = *count;
  std::int64_t k = 1;
  while (!reader.AtEnd()) {
    const auto split = SplitFields(TrimBlanks(reader.ReadLine()), QStringLiteral(":"));
    if (!split) return split.error().AtLine(reader.LinesRead());
    const std::optional<QStringList>& fields = *split;
    if (k > *count || !fields || fields->size() < 2)
      return Error::Run(RunError::SubscriptOutOfRange, reader.LinesRead());
    list.Entries.push_back({fields->at(0), fields->at(1)});
    ++k;
  }
  return list;
}

Result<PhotoSet> ParsePhotoSet(const QString& text, int k) {
  // Fewer lines than the set number, or the set's line empty or blank: the
  // set does not exist, without a message.
  const Error none = Error::Message(QString(), k);
  LineReader reader(text);
  for (std::int64_t i = 1; !reader.AtEnd(); ++i) {
    const QString line = reader.ReadLine();
    if (i != k) continue;
    if (TrimBlanks(line).isEmpty()) return none;
    const auto split = SplitFields(line, QStringLiteral(","));
    if (!split) return split.error().AtLine(k);
    const std::optional<QStringList>& fields = *split;
    if (!fields || fields->size() < 2) return Error::Run(RunError::SubscriptOutOfRange, k);
    PhotoSet set;
    set.Prefix = TrimBlanks(fields->at(0));
    const auto count = ParseWholeNumber(fields->at(1));
    if (!count) return count.error().AtLine(k);
    set.PictureCount = *count;
    if (fields->size() < 3) return Error::Run(RunError::SubscriptOutOfRange, k);
    set.Extra = TrimBlanks(fields->at(2));
    return set;
  }
  return none;
}

Result<WallpaperList> LoadWallpaperList(Host& host, int n) {
  return LoadIndexFile(host, WallpaperIndexPath(n), kGalleryIndex, ParseWallpaperList);
}

Result<PhotoSet> LoadPhotoSet(Host& host, int k) {
  return LoadIndexFile(host, kPhotoIndexPath, kGalleryIndex,
                       [k](const QString& text) { return ParsePhotoSet(text, k); });
}

QString PictureNumber(std::int64_t number) {
  const std::uint64_t magnitude =
      number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  const QString digits = QString::number(magnitude).rightJustified(2, QLatin1Char('0'));
  return number < 0 ? QLatin1Char('-') + digits : digits;
}

QString WallpaperIndexPath(int n) {
  const QString number = QString::number(n);
  return QStringLiteral("WALL\\WALL") + number + QStringLiteral("\\WALL") + number + QStringLiteral(".ini");
}

QString WallpaperPath(int n, const QString& fileName) {
  return QStringLiteral("WALL\\WALL") + QString::number(n) + QLatin1Char('\\') + fileName;
}

QString PhotoPath(const QString& prefix, std::int64_t i) {
  return QStringLiteral("IDOL\\") + prefix + PictureNumber(i) + QStringLiteral(".JPG");
}

QString ThumbnailPath(const QString& prefix, std::int64_t i) {
  return QStringLiteral("IDOL\\INDEX\\") + prefix + PictureNumber(i) + QStringLiteral(".JPG");
}

QString ProfilePath(const QString& prefix) {
  return QStringLiteral("IDOL\\") + prefix + QStringLiteral(".TXT");
}

}  // namespace korimax
