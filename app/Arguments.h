// The program's own command line, for the menu and the checker alike:
//   korimax-menu [--help | --version] [--lang en|ja] [DISC | --sample]
//   korimax-menu --check [--json] [--dat FILE] [--lang en|ja] DISC
// Options come in any order, before or after the disc; "--" ends them.
#pragma once

#include <QString>
#include <QStringList>

namespace korimax {

struct Arguments {
  enum class Action { Run, Check, Help, Version, Error };
  Action action = Action::Run;
  QString disc;         // Run: the folder or image given, or empty (look for it); Check: the one to check
  QString language;     // "en" or "ja" from --lang, or empty (from the locale)
  bool json = false;    // Check: the report as JSON
  QString dat;          // Check: the DAT file to compare the image with, or empty
  bool sample = false;  // Run or Check: --sample, the sample disc that comes with the program
  bool check = false;   // --check was given (also with Error: the checker reports it)
  QString message;      // Error: what was wrong, for stderr
  // Error: the toolkit's own options (-platform xcb) could be the cause; the
  // toolkit takes them out of the list before the menu reads it again.
  bool toolkitMayTake = false;
};

// Reads the arguments after the program name. --help (-h) and --version win
// over anything else before "--"; after "--" every argument is a disc.
// Options may also be written with one dash (-lang en).
Arguments ReadArguments(const QStringList& arguments);

// The texts printed for --help and --version.
QString UsageText();
QString VersionText();

}  // namespace korimax
