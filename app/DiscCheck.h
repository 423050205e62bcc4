// The disc checker: reads everything the menu would read, with the menu's own
// readers, and lists what a window would fail on or go without. No window is
// made and no display is needed.
//
//   korimax-menu --check [--json] [--dat FILE.dat] [--lang en|ja] DISC
#pragma once

#include "app/Arguments.h"
#include "platform/Host.h"
#include "platform/program/WindowsProgram.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace korimax {

class DiscImage;

struct DiscDefect {
  QString file;    // disc-relative Windows form, such as FREE\FREE.INI
  int line = 0;    // from 1; 0 when the file as a whole is at fault
  QString kind;    // missing, unreadable, index, picture, text, archive, refused or image
  QString reason;  // one line for the reader
};

// A program of the disc the menu starts, and whether this machine can.
struct DiscProgram {
  QString file;       // disc-relative Windows form
  QString kind;       // "DOS", "Windows 32-bit", ... and the archive it carries
  bool runs = false;  // it starts here (or the menu unpacks its archive itself)
  QString how;        // DOSBox, Wine, the menu's unpack, or why it cannot start
};

struct DiscCheckReport {
  QList<DiscDefect> defects;
  QList<DiscProgram> programs;  // not defects: they tell about this machine
  int files = 0;                // files and folders looked for
  int indexes = 0;              // catalogs and index files read
  int pictures = 0;             // pictures decoded
  int archives = 0;             // archives tested
  bool whole() const { return defects.isEmpty(); }
};

// Tests an archive of the disc (Windows form): the empty text when it is
// whole, else why not.
using ArchiveTester = std::function<QString(const QString& path)>;
// Called before each file is looked at, with the count so far.
using CheckProgress = std::function<void(int done, const QString& file)>;

// The archive test of platform/Archive over the file system's host files; an
// archive of an image is tested from a copy removed after its test.
ArchiveTester TestArchivesOf(const FileSystem& files);

// Checks the disc behind the file system's program folder; its programs are
// judged against `runners` (none: nothing to run them with). With the image
// the disc is read from, also the image's tree as a copy out of it meets it
// (loops, shared places, files past its end: kind "image").
DiscCheckReport CheckDisc(FileSystem& files, const ArchiveTester& testArchive,
                          const CheckProgress& progress = {}, const ProgramRunners& runners = {},
                          const DiscImage* image = nullptr);

// One line per defect ("file:line: reason"), one per program, then the
// summary line; every field is written with EscapeControls, so a name from
// the disc can neither break the line nor send a terminal its control
// sequences.
QString ReportText(const DiscCheckReport& report);
// The same as one JSON object, the texts as they are; each defect carries
// its reason in English too (reason_en: the reason itself where the English
// layer has none, as for a text from the disc or one already in English).
QByteArray ReportJson(const DiscCheckReport& report, const QString& disc);

// The text with its control characters (C0, DEL, C1) written out: \n, \r and
// \t by name, the others as \xHH (C0, DEL) or \uHHHH (C1). ESC becomes \x1b,
// so no escape sequence reaches the terminal.
QString EscapeControls(const QString& text);

// What the command line asks of the checker.
struct DiscCheckOptions {
  QString disc;  // the folder or image to check
  bool json = false;
  QString language;  // "en", "ja" or empty (from the locale)
  QString dat;       // a DAT file to compare the image set with, or empty
};

// The checker's whole run for a command line that holds --check (as read by
// ReadArguments): 0 when the disc is whole, 1 when it has defects, 2 when the
// command line is wrong or the disc could not be checked.
int RunDiscCheck(int argc, char** argv, const Arguments& arguments);

}  // namespace korimax
