#include "reading/BookIndex.h"

#include "platform/Errors.h"
#include "platform/text/Text.h"
#include "services/DiscServices.h"

#include <limits>

namespace korimax {

namespace {

// Plain decimal digits with optional blanks around them, within 32 bits.
std::optional<int> ParseCount(const QString& line) {
  const QString digits = TrimBlanks(line);
  if (digits.isEmpty()) return std::nullopt;
  long long value = 0;
  for (QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    value = value * 10 + (c.unicode() - '0');
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}
}  // namespace

QString AuthorFolderName(int writer) {
  const QString digits =
      QStringLiteral("%1").arg(qAbs(static_cast<long long>(writer)), 2, 10, QLatin1Char('0'));
  return QStringLiteral("AUTHOR") + (writer < 0 ? QStringLiteral("-") : QString()) + digits;
}

QString BookIndexPath(int writer) {
  const QString name = AuthorFolderName(writer);
  return QStringLiteral("BOOK\\") + name + QLatin1Char('\\') + name + QStringLiteral(".ini");
}

QString BookDescriptionPath(int writer) {
  const QString name = AuthorFolderName(writer);
  return QStringLiteral("BOOK\\") + name + QLatin1Char('\\') + name + QStringLiteral(".txt");
}

QString BookFilePath(int writer, const QString& file) {
  return QStringLiteral("BOOK\\") + AuthorFolderName(writer) + QLatin1Char('\\') + file;
}

Result<BookIndex> ParseBookIndex(const QString& text) {
  BookIndex index;
  LineReader reader(text);

  if (reader.AtEnd())
    return Error::Message(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "設定ファイルが空です")), 1);
  index.AuthorName = TrimBlanks(reader.ReadLine());

  if (reader.AtEnd())
    return Error::Message(
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "設定ファイルに作品数の行がありません")), 2);
  const QString countLine = reader.ReadLine();
  const std::optional<int> count = ParseCount(countLine);
  if (!count)
    return Error::Message(
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "作品数が数値ではありません: ")) + countLine, 2);
  if (*count < 1)
    return Error::Message(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "作品数が 1 未満です: %1")).arg(*count),
                          2);
  index.TitleCount = *count;

  for (int i = 1; i <= index.TitleCount; ++i) {
    if (reader.AtEnd())
      return Error::Message(
          QStringLiteral(QT_TRANSLATE_NOOP("korimax", "作品の行が足りません（%1 件のうち %2 件）"))
              .arg(index.TitleCount)
              .arg(i - 1),
          reader.LinesRead() + 1);
    const QString line = reader.ReadLine();
    const auto split = SplitFields(line, QStringLiteral("~"));
    if (!split) {
      Error error = split.error().AtLine(reader.LinesRead());
      error.text = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "%1 番目の作品の行: ")).arg(i) + error.text;
      return error;
    }
    const std::optional<QStringList>& fields = *split;
    if (!fields || fields->size() < 2)
      return Error::Message(
          QStringLiteral(QT_TRANSLATE_NOOP("korimax", "%1 番目の作品の行に「~」がありません: ")).arg(i) +
              line,
          reader.LinesRead());
    const QString& title = fields->at(0);
    const QString file = TrimBlanks(fields->at(1));
    index.BookTitles.append(title);
    index.BookFiles.append(file.isEmpty() ? TrimBlanks(title) + QStringLiteral(".ebk") : file);
  }
  return index;
}

Result<BookIndex> LoadBookIndex(Host& host, int writer) {
  static const IndexFileOptions kOptions{
      Error::Message(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "設定ファイルを読み込めません"))),
      /*showFailures=*/true};
  return LoadIndexFile(host, BookIndexPath(writer), kOptions, ParseBookIndex);
}

}  // namespace korimax
