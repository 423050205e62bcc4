// The writer index of the reading room, BOOK\AUTHORnn\AUTHORnn.ini: the
// writer's name, the number of titles, then one "title~file" line per title.
#pragma once

#include "platform/Host.h"
#include "services/ReadDefect.h"

#include <QString>
#include <QStringList>

namespace korimax {

struct BookIndex {
  QString AuthorName;
  int TitleCount = 0;
  // Entry i of the window's tables (1 to TitleCount) is element i - 1;
  // list position p belongs to element p of both.
  QStringList BookTitles;
  QStringList BookFiles;
};

struct BookIndexResult {
  BookIndex index;
  QString failure;  // what went wrong, for the message box; empty when read
  int line = 0;     // the line at fault, from 1, when there is one
  bool ok() const { return failure.isEmpty(); }
};

// "AUTHOR" followed by the writer's number with at least two digits.
QString AuthorFolderName(int writer);
// Disc-relative paths of a writer's files.
QString BookIndexPath(int writer);        // BOOK\AUTHORnn\AUTHORnn.ini
QString BookDescriptionPath(int writer);  // BOOK\AUTHORnn\AUTHORnn.txt
QString BookFilePath(int writer, const QString& file);  // BOOK\AUTHORnn\<file>

// Reads an index from its decoded text. The tables grow with the title lines
// actually read, so an announced count never sizes anything by itself.
BookIndexResult ParseBookIndex(const QString& text);

// Reads the writer's index from the disc. Returns 1 when it was read and -1
// when not; before -1 the reason has been shown in a message box (and is
// described in *defect when one is given).
int LoadBookIndex(Host& host, int writer, BookIndex& index, ReadDefect* defect = nullptr);

}  // namespace korimax
