#include "reading/BookIndex.h"

#include "platform/Errors.h"
#include "platform/Text.h"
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
  const QString digits = QStringLiteral("%1").arg(qAbs(static_cast<long long>(writer)), 2, 10,
                                                  QLatin1Char('0'));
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

BookIndexResult ParseBookIndex(const QString& text) {
  BookIndexResult result;
  BookIndex& index = result.index;
  LineReader reader(text);

  if (reader.AtEnd()) {
    result.failure = QStringLiteral("設定ファイルが空です");
    result.line = 1;
    return result;
  }
  index.AuthorName = TrimBlanks(reader.ReadLine());

  if (reader.AtEnd()) {
    result.failure = QStringLiteral("設定ファイルに作品数の行がありません");
    result.line = 2;
    return result;
  }
  const QString countLine = reader.ReadLine();
  const std::optional<int> count = ParseCount(countLine);
  if (!count) {
    result.failure = QStringLiteral("作品数が数値ではありません: ") + countLine;
    result.line = 2;
    return result;
  }
  if (*count < 1) {
    result.failure = QStringLiteral("作品数が 1 未満です: %1").arg(*count);
    result.line = 2;
    return result;
  }
  index.TitleCount = *count;

  for (int i = 1; i <= index.TitleCount; ++i) {
    if (reader.AtEnd()) {
      result.failure = QStringLiteral("作品の行が足りません（%1 件のうち %2 件）")
                           .arg(index.TitleCount)
                           .arg(i - 1);
      result.line = reader.LinesRead() + 1;
      return result;
    }
    const QString line = reader.ReadLine();
    std::optional<QStringList> fields;
    try {
      fields = SplitFields(line, QStringLiteral("~"));
    } catch (const RuntimeError& error) {
      result.failure = QStringLiteral("%1 番目の作品の行: ").arg(i) + error.message();
      result.line = reader.LinesRead();
      return result;
    }
    if (!fields || fields->size() < 2) {
      result.failure = QStringLiteral("%1 番目の作品の行に「~」がありません: ").arg(i) + line;
      result.line = reader.LinesRead();
      return result;
    }
    const QString& title = fields->at(0);
    const QString file = TrimBlanks(fields->at(1));
    index.BookTitles.append(title);
    index.BookFiles.append(file.isEmpty() ? TrimBlanks(title) + QStringLiteral(".ebk") : file);
  }
  return result;
}

int LoadBookIndex(Host& host, int writer, BookIndex& index, ReadDefect* defect) {
  const QString path = AppFilePath(host, BookIndexPath(writer));
  QString failure;
  int line = 0;
  if (!FileExists(host, path)) {
    failure = kMsgIndexMissing;
  } else if (const std::optional<QString> text = ReadTextFile(host, path); !text) {
    failure = QStringLiteral("設定ファイルを読み込めません");
  } else {
    BookIndexResult result = ParseBookIndex(*text);
    if (result.ok()) {
      index = std::move(result.index);
      return 1;
    }
    failure = result.failure;
    line = result.line;
  }
  if (defect) *defect = {line, failure};
  host.desktop.MessageBox(failure, MessageButtons::Ok, MessageIcon::None, QString());
  return -1;
}

}  // namespace korimax
