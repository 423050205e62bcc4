// The program's own command line:
//   korimax-menu [--help | --version] [--lang en|ja] [DISC_FOLDER]
#pragma once

#include <QString>
#include <QStringList>

namespace korimax {

struct Arguments {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  QString disc;      // Run: the folder given, or empty (look for the disc)
  QString language;  // Run: "en" or "ja" from --lang, or empty (from the locale)
  QString message;   // Error: what was wrong, for stderr
};

// Reads the arguments after the program name. --help (-h) and --version win
// over anything else before "--"; after "--" every argument is a folder.
Arguments ReadArguments(const QStringList& arguments);

// The texts printed for --help and --version.
QString UsageText();
QString VersionText();

}  // namespace korimax
