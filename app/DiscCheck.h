// The disc checker: reads everything the menu would read, with the menu's own
// readers, and lists what a window would fail on or go without. No window is
// made and no display is needed.
//
//   korimax-menu --check DISC [--json]
#pragma once

#include "platform/Host.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace korimax {

struct DiscDefect {
  QString file;    // disc-relative Windows form, such as FREE\FREE.INI
  int line = 0;    // from 1; 0 when the file as a whole is at fault
  QString kind;    // missing, index, picture, text, archive or refused
  QString reason;  // one line for the reader
};

struct DiscCheckReport {
  QList<DiscDefect> defects;
  int files = 0;     // files and folders looked for
  int indexes = 0;   // catalogs and index files read
  int pictures = 0;  // pictures decoded
  int archives = 0;  // archives tested
  bool whole() const { return defects.isEmpty(); }
};

// Tests an archive of the disc (Windows form): the empty text when it is
// whole, else why not.
using ArchiveTester = std::function<QString(const QString& path)>;
// Called before each file is looked at, with the count so far.
using CheckProgress = std::function<void(int done, const QString& file)>;

// The archive test of platform/Archive over the file system's host files.
ArchiveTester TestArchivesOf(const FileSystem& files);

// Checks the disc behind the file system's program folder.
DiscCheckReport CheckDisc(FileSystem& files, const ArchiveTester& testArchive,
                          const CheckProgress& progress = {});

// One line per defect ("file:line: reason"), then the summary line.
QString ReportText(const DiscCheckReport& report);
// The same as one JSON object.
QByteArray ReportJson(const DiscCheckReport& report, const QString& disc);

// True when the command line asks for the checker (holds --check).
bool WantsDiscCheck(int argc, char** argv);
// The checker's whole run: 0 when the disc is whole, 1 when it has defects,
// 2 when it could not be checked.
int RunDiscCheck(int argc, char** argv);

}  // namespace korimax
