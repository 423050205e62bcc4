/*
 * Turns a Windows-style command line into a decision on what to do: open a folder, unpack an
 * archive, run a program, or start nothing and give the reason. DecideStart first has SplitProgram
 * cut the line into a program and the text after it, then picks the case by the program's base
 * name and reads that text with ExplorerFolder or SplitArguments. ReadUnlhaCommand takes a line
 * that begins with a command word instead of a program and shares only the argument splitting. The
 * code itself touches no disc: whether a program exists is asked through the caller's function.
 */
#include "platform/program/CommandLine.h"

namespace korimax {

namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kBackslash = QLatin1Char('\\');

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString TrimBlanks(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && IsBlank(text.at(begin))) ++begin;
  while (end > begin && IsBlank(text.at(end - 1))) --end;
  return text.mid(begin, end - begin);
}

QString TrimLeadingBlanks(const QString& text) {
  qsizetype begin = 0;
  while (begin < text.size() && IsBlank(text.at(begin))) ++begin;
  return text.mid(begin);
}

// The part after the last backslash, or after the drive in a path such as "C:tool.exe", which
// gives "tool.exe".
QString BaseName(const QString& path) {
  const qsizetype slash = path.lastIndexOf(kBackslash);
  if (slash >= 0) return path.mid(slash + 1);
  if (path.size() >= 2 && path.at(1) == QLatin1Char(':')) return path.mid(2);
  return path;
}

// Looks at the base name only, so the dot in "C:\my.dir\tool" does not count as an extension.
bool HasExtension(const QString& path) { return BaseName(path).contains(QLatin1Char('.')); }

QString Extension(const QString& path) {
  const QString base = BaseName(path);
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : base.mid(dot + 1).toUpper();
}

bool IsExplorer(const QString& program) {
  const QString base = BaseName(program).toUpper();
  return base == QStringLiteral("EXPLORER.EXE") || base == QStringLiteral("EXPLORER");
}

bool IsUnpacker(const QString& program) { return BaseName(program).toUpper() == QStringLiteral("LHASA.EXE"); }

}  // namespace

// Gives nullopt for a blank line or an empty quoted name. A quoted program is returned without
// asking whether it exists, so the caller must check that itself.
std::optional<ProgramAndRest> SplitProgram(const QString& commandLine,
                                           const std::function<bool(const QString&)>& programExists) {
  const QString line = TrimLeadingBlanks(commandLine);
  if (line.isEmpty()) return std::nullopt;

  if (line.startsWith(kQuote)) {
    const qsizetype close = line.indexOf(kQuote, 1);
    // Without a closing quote, the whole remaining line is the program and nothing is left for
    // arguments.
    const QString program = close < 0 ? line.mid(1) : line.mid(1, close - 1);
    if (program.isEmpty()) return std::nullopt;
    return ProgramAndRest{program, close < 0 ? QString() : TrimLeadingBlanks(line.mid(close + 1))};
  }

  // As CreateProcess reads an unquoted path: try each blank-delimited prefix,
  // shortest first, as it stands and with ".exe" after a name without one.
  auto splitAt = [&](qsizetype end, const QString& program) {
    return ProgramAndRest{program, TrimLeadingBlanks(line.mid(end))};
  };
  // For C:\My Tools\a.exe x, the prefixes tried are C:\My, C:\My.exe and then C:\My Tools\a.exe,
  // which leaves "x" as the rest if only the last exists.
  qsizetype end = 0;
  qsizetype firstEnd = -1;
  while (end < line.size()) {
    while (end < line.size() && !IsBlank(line.at(end))) ++end;
    // The line starts with a non-blank, so the first round always sets this to the end of a real
    // word, ready for the fallback below.
    if (firstEnd < 0) firstEnd = end;
    const QString prefix = line.left(end);
    if (programExists(prefix)) return splitAt(end, prefix);
    if (!HasExtension(prefix) && programExists(prefix + QStringLiteral(".exe")))
      return splitAt(end, prefix + QStringLiteral(".exe"));
    while (end < line.size() && IsBlank(line.at(end))) ++end;
  }
  // Nothing exists: the first word is the program that was not found.
  return splitAt(firstEnd, line.left(firstEnd));
}

// Quotes group blanks and are dropped wherever they stand: -d"C:\My Dir" is the one argument
// -dC:\My Dir. A quote left open runs to the end of the text.
QStringList SplitArguments(const QString& rest) {
  QStringList arguments;
  QString current;
  bool inArgument = false;
  bool quoted = false;
  for (QChar c : rest) {
    if (c == kQuote) {
      quoted = !quoted;
      // Marks an argument even if no character follows, so "" yields an empty argument instead of
      // vanishing.
      inArgument = true;
    } else if (IsBlank(c) && !quoted) {
      if (inArgument) arguments << current;
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments << current;
  return arguments;
}

// Nullopt means the text has neither prefix; an empty string means a prefix with no folder after
// it. DecideStart treats the two differently.
std::optional<QString> ExplorerFolder(const QString& rest) {
  const QString text = TrimBlanks(rest);
  QString folder;
  if (text.startsWith(QStringLiteral("/e,"), Qt::CaseInsensitive))
    folder = text.mid(3);
  else if (text.startsWith(QLatin1Char(',')))
    folder = text.mid(1);
  else
    return std::nullopt;
  folder.remove(kQuote);
  return TrimBlanks(folder);
}

StartDecision DecideStart(const QString& commandLine,
                          const std::function<bool(const QString&)>& programExists) {
  // The host stands in for Explorer and the disc's unpacking program, so they
  // count as present wherever the command line names them.
  auto exists = [&](const QString& program) {
    return IsExplorer(program) || IsUnpacker(program) || programExists(program);
  };
  // The wider test lets an unquoted explorer C:\Games split after its first word even when no such
  // program is on the disc.
  const auto split = SplitProgram(commandLine, exists);
  if (!split) return NotStarted{QStringLiteral("empty command line")};
  const QString& program = split->program;

  if (IsExplorer(program)) {
    std::optional<QString> folder = ExplorerFolder(split->rest);
    // With no prefix, the whole rest is the folder, blanks inside it included.
    if (!folder) folder = TrimBlanks(QString(split->rest).remove(kQuote));
    if (folder->isEmpty()) return NotStarted{QStringLiteral("Explorer without a folder: ") + commandLine};
    return OpenFolder{*folder};
  }

  if (IsUnpacker(program)) {
    // One archive and one -d<folder>; anything more is not a line the
    // installer builds, so nothing is guessed from it.
    QString archive, destination;
    // Counted because a second archive or folder would overwrite the first unnoticed; the counts
    // let the check below refuse such a line.
    int destinations = 0, archives = 0;
    for (const QString& argument : SplitArguments(split->rest)) {
      if (argument.startsWith(QStringLiteral("-d"), Qt::CaseInsensitive)) {
        destination = argument.mid(2);
        ++destinations;
      } else if (argument.startsWith(QLatin1Char('-'))) {
        continue;  // -a- -s- -e-: the built-in extraction has no such choices
      } else {
        archive = argument;
        ++archives;
      }
    }
    if (destinations != 1 || archives != 1 || destination.isEmpty() || archive.isEmpty())
      return NotStarted{QStringLiteral("unpacking needs one -d<folder> and one archive: ") + commandLine};
    return Unpack{archive, destination};
  }

  // Catches both a quoted program, not checked during the split, and the first word returned when
  // no prefix existed.
  if (!programExists(program)) return NotStarted{QStringLiteral("program not found: ") + program};
  const QString extension = Extension(program);
  if (extension != QStringLiteral("EXE") && extension != QStringLiteral("COM") &&
      extension != QStringLiteral("BAT"))
    return NotStarted{QStringLiteral("not a Windows program: ") + program};
  return RunProgram{program, SplitArguments(split->rest)};
}

// Expects the command E in either case, then an archive and a folder in that order, with switches
// allowed anywhere after the command: e -x a.lzh C:\out unpacks a.lzh into C:\out.
std::variant<Unpack, NotStarted> ReadUnlhaCommand(const QString& commandLine) {
  QStringList words = SplitArguments(commandLine);
  if (words.isEmpty() || words.front().compare(QLatin1String("E"), Qt::CaseInsensitive) != 0)
    return NotStarted{QStringLiteral(QT_TRANSLATE_NOOP("korimax", "使えないコマンドです: ")) + commandLine};
  words.removeFirst();
  words.removeIf([](const QString& w) { return w.startsWith(QLatin1Char('-')); });
  if (words.size() != 2 || words[0].isEmpty() || words[1].isEmpty())
    return NotStarted{
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫と展開先を一つずつ指定してください: ")) +
        commandLine};
  return Unpack{words[0], words[1]};
}

}  // namespace korimax
