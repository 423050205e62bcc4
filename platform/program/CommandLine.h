// Reading Windows command lines as the old programs did, and deciding what
// the host does with one. Nothing here runs anything: the host carries out
// the decision with an argument vector, never through a shell.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace korimax {

struct ProgramAndRest {
  QString program;  // Windows path, quotes removed
  QString rest;     // what follows the program part, leading blanks removed
};

// The program part is a quoted path, or an unquoted path with blanks resolved
// as Windows resolves it: the shortest blank-delimited prefix that names an
// existing program (trying ".exe" after a name without an extension).
std::optional<ProgramAndRest> SplitProgram(const QString& commandLine,
                                           const std::function<bool(const QString&)>& programExists);

// Blanks separate, double quotes group and are removed, a backslash is an
// ordinary character (so "…\" keeps its final backslash).
QStringList SplitArguments(const QString& rest);

// EXPLORER.EXE's own syntax: what follows "/e," or "," is the folder,
// quotes removed, inner blanks kept. nullopt when neither form is there.
std::optional<QString> ExplorerFolder(const QString& rest);

// What a command line asks the host to do.
struct OpenFolder {
  QString folder;  // Windows path
};
struct Unpack {  // the disc's unpacking program (LHASA.EXE -d<dest> <archive>)
  QString archive;
  QString destination;
};
struct RunProgram {  // any other Windows program (.EXE, .COM, .BAT)
  QString program;
  QStringList arguments;
};
struct NotStarted {
  QString reason;  // one line for whoever runs the program from a terminal
};
using StartDecision = std::variant<OpenFolder, Unpack, RunProgram, NotStarted>;

StartDecision DecideStart(const QString& commandLine,
                          const std::function<bool(const QString&)>& programExists);

// The archive library's extraction command, "E [-switches] archive folder\",
// read with SplitArguments: exactly one archive and one folder after the
// verb, or the reason it is not that.
std::variant<Unpack, NotStarted> ReadUnlhaCommand(const QString& commandLine);

}  // namespace korimax
