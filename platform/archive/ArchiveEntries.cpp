/*
 * Judges the entries of an archive and words what the user is told about them. Classify takes a
 * header from a reader and gives back either the problem that keeps the entry from being unpacked
 * or the folder components, split by SafeComponents, under which it is to be made. The text
 * functions turn problems, errno values and counts of skipped files into message lines, passing
 * entry names through Shown on the way. No function here keeps state between calls.
 */
#include "platform/archive/ArchiveEntries.h"

#include <QCoreApplication>

#include <algorithm>

namespace korimax::extraction {

// Escapes first and shortens afterwards, so an escaped character counts as four towards the limit.
QString Shown(const std::string& utf8) {
  if (utf8.empty()) return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "（名前のないファイル）"));
  QString name;
  for (const QChar c : Text(utf8)) {
    // The C0 controls, DEL and the C1 range 0x80 to 0x9F are escaped. Only the digits are put in
    // upper case, so 0x1B becomes \x1B with a small x.
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
      name +=
          QStringLiteral("\\x") + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    else
      name += c;
  }
  if (name.size() <= kShownLength) return name;
  // With a limit of 48 this keeps 23 characters from the front and 24 from the end; the ellipsis
  // between them makes 48 again.
  const qsizetype head = kShownLength / 2 - 1;
  const qsizetype tail = kShownLength - head - 1;
  return name.left(head) + QChar(0x2026) + name.right(tail);
}

// "a\b//./c" gives a, b, c. A name of nothing but separators and "." gives an empty list, not
// nullopt: Classify accepts that for a folder and refuses it for a file.
std::optional<std::vector<std::string>> SafeComponents(std::string name) {
  // Must come before the split, or "a\..\b" would pass as one harmless-looking component.
  // Replacing byte by byte needs a UTF-8 name, where 0x5C is never part of a longer character.
  std::replace(name.begin(), name.end(), '\\', '/');
  // No separator is asked for after the colon, so "C:x" is refused like "C:\x".
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  // The last part ends at name.size(), which puts start one past it and ends the loop. For "a/"
  // the parts begin at 0 and 2, the second is empty and dropped, and start becomes 3.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

QString BrokenText(const std::filesystem::path& archivePath, const std::string& name) {
  if (name.empty())
    return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫が壊れています: ")) + FileName(archivePath);
  return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫が壊れています: ")) + FileName(archivePath) +
         QStringLiteral(" (") + Shown(name) + QStringLiteral(")");
}

QString NoLibraryText() {
  return QStringLiteral(
      QT_TRANSLATE_NOOP("korimax", "書庫を読むためのライブラリ (libarchive) がありません。"));
}

// The name may be empty where the problem concerns the whole archive; IndexDefect and ReadError
// name the archive file instead.
QString ProblemText(EntryProblem problem, const std::filesystem::path& archivePath, const std::string& name,
                    const QString& detail) {
  switch (problem) {
    case EntryProblem::UnsupportedMethod:
      // Both values go into one arg call, so a "%2" inside the method's name is not taken for a
      // place marker.
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "この圧縮方式には対応していません: %1 (%2)"))
          .arg(detail.isEmpty() ? QStringLiteral("?") : detail, Shown(name));
    case EntryProblem::HeadersDisagree:
      return QStringLiteral(
                 QT_TRANSLATE_NOOP("korimax", "書庫の目録とファイルのヘッダが食い違っています: ")) +
             Shown(name);
    case EntryProblem::IndexDefect:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫の目録が中身と合いません: %1 (%2)"))
          .arg(FileName(archivePath), detail);
    case EntryProblem::CorruptData:
    case EntryProblem::Truncated:
      return BrokenText(archivePath, name);
    case EntryProblem::UndecodableName:  // libarchive may give no name at all
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "名前を読めないファイルは展開しません: ")) +
             (name.empty() ? FileName(archivePath) : Shown(name));
    case EntryProblem::UnsafeName:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "展開先の外を指す名前は展開しません: ")) +
             Shown(name);
    case EntryProblem::Link:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "リンクは展開しません: ")) + Shown(name);
    case EntryProblem::SpecialFile:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "特殊なファイルは展開しません: ")) + Shown(name);
    case EntryProblem::ReadError:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫を読み込めません（読み取りエラー）: ")) +
             FileName(archivePath);
    case EntryProblem::Encrypted:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "暗号化されたファイルは展開できません: ")) +
             Shown(name);
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new one is not handled.
  return BrokenText(archivePath, name);
}

// The name can also be the destination's path, as when Extract cannot open it; Shown shortens that
// too.
QString WriteText(int error, const std::string& name) {
  return (IsNoSpace(error) ? QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ディスクの空き容量が足りません: "))
                           : QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書き込めません: "))) +
         Shown(name);
}

QString CancelText(const std::string& name) {
  if (name.empty()) return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "展開を取り消しました"));
  return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "展開を取り消しました: ")) + Shown(name);
}

QString CreateText(int error, const std::string& name) {
  switch (error) {
    case ENAMETOOLONG:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "名前が長すぎるため展開しません: ")) + Shown(name);
    case EISDIR:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "同じ名前のフォルダがあるため展開しません: ")) +
             Shown(name);
    case ELOOP:
    case ENOTDIR:  // a link or a file where a folder goes
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "フォルダを作れないため展開しません: ")) +
             Shown(name);
    default:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書き込めません: ")) + Shown(name);
  }
}

QString SkippedText(const QString& first, const QStringList& names, int count) {
  // With a single skipped file the first reason already names it.
  if (count <= 1) return first;
  QStringList shown;
  for (qsizetype i = 0; i < names.size() && i < kNamesInMessage; ++i) shown << Shown(names[i].toStdString());
  // The reason is joined on outside arg, so a "%1" in a file's name stays as it is.
  QString line = first +
                 QStringLiteral(QT_TRANSLATE_NOOP("korimax", "（展開しなかったファイル %1 個: ")).arg(count) +
                 shown.join(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "、")));
  // The count may exceed the names handed in, because the caller caps its list. Five skipped files
  // show three names and this suffix; two show both names without it.
  if (count > shown.size()) line += QStringLiteral(QT_TRANSLATE_NOOP("korimax", " ほか"));
  return line + QStringLiteral(QT_TRANSLATE_NOOP("korimax", "）"));
}

// The first problem found wins and returns early, leaving parts empty; callers must look at
// problem before using parts.
EntryInfo Classify(const EntryHeader& header) {
  EntryInfo info;
  info.name = header.name;
  info.encrypted = header.encrypted;
  info.disagree = header.disagree;
  info.size = header.size;
  info.mtime = header.mtime;
  // Checked before the name is split: in undecoded Shift-JIS bytes 0x5C can be the second half of
  // a character, and SafeComponents would take it for a separator.
  if (!header.decoded) {
    info.problem = EntryProblem::UndecodableName;
    return info;
  }
  auto parts = SafeComponents(info.name);
  if (!parts) {
    info.problem = EntryProblem::UnsafeName;
    return info;
  }
  switch (header.kind) {
    case EntryHeader::Kind::Link:
      info.problem = EntryProblem::Link;
      return info;
    case EntryHeader::Kind::Special:
      info.problem = EntryProblem::SpecialFile;
      return info;
    case EntryHeader::Kind::Folder:  // an empty name (a level-0 LZH root entry) makes nothing
      info.folder = true;
      break;
    case EntryHeader::Kind::File:
      // A file called "/" or "." has no component left to create it under.
      if (parts->empty()) {
        info.problem = EntryProblem::SpecialFile;
        return info;
      }
      // Only files are refused for encryption. An encrypted folder has no data to unpack and
      // passes, with info.encrypted still set.
      if (info.encrypted) {
        info.problem = EntryProblem::Encrypted;
        return info;
      }
  }
  info.parts = std::move(*parts);
  return info;
}

}  // namespace korimax::extraction
