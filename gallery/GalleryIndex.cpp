#include "gallery/GalleryIndex.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "services/DiscServices.h"

#include <limits>

namespace korimax {

namespace {


template <typename Record>
IndexResult<Record> Failure(const QString& message, int line) {
  IndexResult<Record> r;
  r.result = -1;
  r.message = message;
  r.line = line;
  return r;
}

void ShowMessage(Host& host, const QString& text) {
  host.desktop.MessageBox(text, MessageButtons::Ok, MessageIcon::None, QString());
}

// The read and parse shared by both readers; shows what the parse reports.
template <typename Record, typename Parse>
int ReadIndex(Host& host, const QString& relative, Record& record, ReadDefect* defect,
              Parse parse) {
  const QString path = AppFilePath(host, relative);
  if (!FileExists(host, path)) {
    if (defect) *defect = {0, kMsgIndexMissing};
    ShowMessage(host, kMsgIndexMissing);
    return -1;
  }
  const auto text = ReadTextFile(host, path);
  if (!text) {
    if (defect) *defect = {0, RunErrorText(RunError::PathFileAccess)};
    ShowMessage(host, RunErrorText(RunError::PathFileAccess));
    return -1;
  }
  IndexResult<Record> r = parse(*text);
  if (r.result != 1) {
    if (defect) *defect = {r.line, r.message};
    if (!r.message.isEmpty()) ShowMessage(host, r.message);
    return -1;
  }
  record = std::move(r.record);
  return 1;
}

}  // namespace

const WallpaperEntry& WallpaperList::Entry(std::int64_t k) const {
  static const WallpaperEntry kEmpty;
  if (k < 1 || k > static_cast<std::int64_t>(Entries.size())) return kEmpty;
  return Entries[static_cast<std::size_t>(k - 1)];
}

std::int32_t ParseWholeNumber(const QString& text, QString* error) {
  const QString t = TrimBlanks(text);
  qsizetype pos = 0;
  bool negative = false;
  if (pos < t.size() && (t.at(pos) == QLatin1Char('+') || t.at(pos) == QLatin1Char('-'))) {
    negative = t.at(pos) == QLatin1Char('-');
    ++pos;
  }
  if (pos == t.size()) {
    if (error) *error = RunErrorText(RunError::TypeMismatch);
    return 0;
  }
  // Accumulate with a cap just past the 32-bit range, so that long digit runs
  // cannot overflow the accumulator itself.
  constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
  std::int64_t value = 0;
  for (; pos < t.size(); ++pos) {
    const char16_t c = t.at(pos).unicode();
    if (c < u'0' || c > u'9') {
      if (error) *error = RunErrorText(RunError::TypeMismatch);
      return 0;
    }
    value = std::min(kCap, value * 10 + (c - u'0'));
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max() ||
      value < std::numeric_limits<std::int32_t>::min()) {
    if (error) *error = RunErrorText(RunError::Overflow);
    return 0;
  }
  if (error) error->clear();
  return static_cast<std::int32_t>(value);
}

IndexResult<WallpaperList> ParseWallpaperList(const QString& text) {
  using R = IndexResult<WallpaperList>;
  LineReader reader(text);
  try {
    if (reader.AtEnd()) return Failure<WallpaperList>(RunErrorText(RunError::InputPastEnd), 1);
    QString error;
    const std::int32_t count = ParseWholeNumber(reader.ReadLine(), &error);
    if (!error.isEmpty()) return Failure<WallpaperList>(error, 1);
    if (count < 1) return Failure<WallpaperList>(RunErrorText(RunError::SubscriptOutOfRange), 1);

    R r;
    r.record.PictureCount = count;
    std::int64_t k = 1;
    while (!reader.AtEnd()) {
      const auto fields = SplitFields(TrimBlanks(reader.ReadLine()), QStringLiteral(":"));
      if (k > count || !fields || fields->size() < 2)
        return Failure<WallpaperList>(RunErrorText(RunError::SubscriptOutOfRange),
                                      reader.LinesRead());
      r.record.Entries.push_back({fields->at(0), fields->at(1)});
      ++k;
    }
    r.result = 1;
    return r;
  } catch (const RuntimeError& e) {
    return Failure<WallpaperList>(e.message(), reader.LinesRead());
  }
}

IndexResult<PhotoSet> ParsePhotoSet(const QString& text, int k) {
  using R = IndexResult<PhotoSet>;
  try {
    LineReader reader(text);
    std::int64_t i = 1;
    while (!reader.AtEnd()) {
      const QString line = reader.ReadLine();
      if (i == k) {
        // An empty or blank line: the set does not exist, without a message.
        if (TrimBlanks(line).isEmpty()) return Failure<PhotoSet>(QString(), k);
        const auto fields = SplitFields(line, QStringLiteral(","));
        if (!fields || fields->size() < 2)
          return Failure<PhotoSet>(RunErrorText(RunError::SubscriptOutOfRange), k);
        R r;
        r.record.Prefix = TrimBlanks(fields->at(0));
        QString error;
        r.record.PictureCount = ParseWholeNumber(fields->at(1), &error);
        if (!error.isEmpty()) return Failure<PhotoSet>(error, k);
        if (fields->size() < 3)
          return Failure<PhotoSet>(RunErrorText(RunError::SubscriptOutOfRange), k);
        r.record.Extra = TrimBlanks(fields->at(2));
        r.result = 1;
        return r;
      }
      ++i;
    }
    // Fewer lines than the set number.
    return Failure<PhotoSet>(QString(), k);
  } catch (const RuntimeError& e) {
    return Failure<PhotoSet>(e.message(), k);
  }
}

int LoadWallpaperList(Host& host, int n, WallpaperList& list, ReadDefect* defect) {
  return ReadIndex(host, WallpaperIndexPath(n), list, defect,
                   [](const QString& text) { return ParseWallpaperList(text); });
}

int LoadPhotoSet(Host& host, int k, PhotoSet& set, ReadDefect* defect) {
  return ReadIndex(host, kPhotoIndexPath, set, defect,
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
  return QStringLiteral("WALL\\WALL") + number + QStringLiteral("\\WALL") + number +
         QStringLiteral(".ini");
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
