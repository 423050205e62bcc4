#include "platform/ArchiveLibrary.h"

#include "platform/Archive.h"

#include <QFile>
#include <QStringList>

namespace korimax {
namespace {

// The library's own command syntax: blanks separate, double quotes group and
// are removed, a backslash is an ordinary character.
QStringList Words(const QString& commandLine) {
  QStringList words;
  QString word;
  bool quoted = false;
  bool inWord = false;
  for (const QChar c : commandLine) {
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
      if (inWord) words.append(word);
      word.clear();
      inWord = false;
    } else {
      word.append(c);
      inWord = true;
    }
  }
  if (inWord) words.append(word);
  return words;
}

std::filesystem::path ToPath(const QString& hostPath) {
  return std::filesystem::path(QFile::encodeName(hostPath).toStdString());
}

}  // namespace

BuiltInArchiveLibrary::BuiltInArchiveLibrary(FileSystem& files) : files_(files) {}

int BuiltInArchiveLibrary::Unlha(const QString& commandLine, QString* output) {
  auto fail = [output](const QString& message) {
    if (output != nullptr) *output = message;
    return 1;
  };

  QStringList words = Words(commandLine);
  if (words.isEmpty() || words.front().compare(QLatin1String("E"), Qt::CaseInsensitive) != 0)
    return fail(QStringLiteral("使えないコマンドです: ") + commandLine);
  words.removeFirst();
  words.removeIf([](const QString& w) { return w.startsWith(QLatin1Char('-')); });
  if (words.size() != 2)
    return fail(QStringLiteral("書庫と展開先を指定してください: ") + commandLine);

  const QString archive = files_.HostPath(words[0]);
  const QString destination = files_.HostPath(words[1]);
  if (archive.isEmpty()) return fail(QStringLiteral("書庫が見つかりません: ") + words[0]);
  if (destination.isEmpty()) return fail(QStringLiteral("書き込めません: ") + words[1]);

  ++running_;
  const ExtractResult result = ExtractArchive(ToPath(archive), ToPath(destination));
  --running_;
  if (output != nullptr) *output = result.message;
  return result.ok ? 0 : 1;
}

}  // namespace korimax
