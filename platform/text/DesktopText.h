// Text documents of the disc for the user's editor: the disc's .txt files are
// Shift-JIS with CR LF ends, which today's editors read as UTF-8 and show as
// garbage. The host hands the editor a UTF-8 copy of the same name instead.
#pragma once

#include <QByteArray>
#include <QString>

namespace korimax {

// True for the files that go to the editor as a converted copy (.txt in any case).
bool IsDiscTextDocument(const QString& fileName);

// The disc's bytes as UTF-8 with LF line ends; a DOS end-of-file mark (0x1A)
// at the end is dropped.
QByteArray DiscTextForDesktop(const QByteArray& discBytes);

// Where the copy of a host file lives below the cache folder: one folder per
// source path, so two discs' Readme.txt never meet, and the file's own name.
QString DesktopTextCopyPath(const QString& cacheFolder, const QString& hostSource);

}  // namespace korimax
