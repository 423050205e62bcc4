// The writer index of the reading room, BOOK\AUTHORnn\AUTHORnn.ini: the
// writer's name, the number of titles, then one "title~file" line per title.
#pragma once

#include "platform/Host.h"
#include "platform/Result.h"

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

// "AUTHOR" followed by the writer's number with at least two digits.
QString AuthorFolderName(int writer);
// Disc-relative paths of a writer's files.
QString BookIndexPath(int writer);                      // BOOK\AUTHORnn\AUTHORnn.ini
QString BookDescriptionPath(int writer);                // BOOK\AUTHORnn\AUTHORnn.txt
QString BookFilePath(int writer, const QString& file);  // BOOK\AUTHORnn\<file>

// Reads an index from its decoded text; a failure describes what went wrong
// for the message box. The tables grow with the title lines actually read, so
// an announced count never sizes anything by itself.
Result<BookIndex> ParseBookIndex(const QString& text);

// Reads the writer's index from the disc; before a failure its reason has been
// shown in a message box. The window takes the index with Into(), whose
// 1 / -1 is the reader's result.
Result<BookIndex> LoadBookIndex(Host& host, int writer);

}  // namespace korimax
