// The installer: from an entry's install kind and the last three letters of
// its file name, what to ask, which folders to make under the install root
// (platform/InstallRoot.h) and its collection's folder, and what to copy,
// unpack, start or open; then the hand-off that shows the install folder.
#pragma once

#include "platform/Host.h"
#include "services/ProgramState.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace korimax {

// What the installer needs to know, all in Windows form.
struct InstallInput {
  QString kind;           // stored InstallKind code ("ROOT", "LAU", ... or empty)
  QString sourceFolder;   // SourceFolder, with or without its trailing "\"
  QString selectedFile;   // SelectedFile
  QString catalogFolder;  // CatalogFolder
  QString desktopFolder;  // DesktopFolder(), ends in "\"
  QString windowsFolder;  // WindowsFolder(), ends in "\"
  QString unpacker;       // AppFilePath("LHASA017\LHASA.EXE")
};

namespace install {

// A file field that names no file of the disc's folder or its subfolders
// (a quote or control character, a drive, a root, a climb; a climb that
// stays on the disc is taken where the entry is only read from the disc):
// nothing is asked or made.
struct Refuse {
  QString line;  // for standard error
  QString text;  // the box that names the entry
};

// FOLDER: Explorer on the entry's folder of the disc; nothing is asked or made.
struct ShowDiscFolder {
  QString commandLine;
};

// What every other install goes through around its own step: the question,
// the install folder made and entered one level at a time, the hand-off.
struct Folder {
  QString question;  // empty: none, go on as if the reader had answered Yes
  QString drive;     // such as "C:"
  QString desktopFolder;
  QStringList levels;     // the install root's levels, the collection[, BaseName]
  QString plainTarget;    // InstallTarget before quoting
  QString installTarget;  // QuoteIfSpaced(plain target)
  bool handOff = false;   // OpenInstallFolder(installTarget) at the end
};

// COPY: the shell's copy into the install folder.
struct ShellCopy {
  Folder folder;
  QString source;
  QString destination;
};

// A set-up program started from the disc. One that cannot run here but
// carries an archive is offered to be unpacked into the install folder.
struct StartSetup {
  Folder folder;
  bool notice = false;  // the launcher notice before the start
  QString commandLine;
  QString program;            // the set-up program, as the host is asked about it
  QString unpackCommandLine;  // the built-in extraction of its archive
};

// DOS: copied into the install folder; a copy that carries an archive (a
// self-extracting archive) is unpacked there by the built-in extraction and
// nothing is started, any other copy is started.
struct CopyAndStart {
  Folder folder;
  QString source;
  QString destination;
  QString commandLine;
  QString unpackCommandLine;
};

// ROOT LZH: the archive library unpacks into the install folder.
struct Unlha {
  Folder folder;
  QString command;
  QString archive;  // the archive's path, for a failure's box
};

// Other LZH and ZIP: the disc's unpacking program.
struct StartUnpacker {
  Folder folder;
  bool checksLibrary = false;  // every LZH checks the archive library first
  QString commandLine;
};

// Pages and anything else: the shell's open, in the entry's disc folder.
struct ShellOpen {
  Folder folder;
  QString target;
  QString workingFolder;
};

}  // namespace install

using InstallAction =
    std::variant<install::Refuse, install::ShowDiscFolder, install::ShellCopy, install::StartSetup,
                 install::CopyAndStart, install::Unlha, install::StartUnpacker, install::ShellOpen>;

struct InstallPlan {
  QString sourceFolder;  // with its trailing "\"
  QString file;          // SelectedFile, its "/" read as "\" as Windows reads it
  QString extension;     // EXE, LZH, ZIP, HTM or the last three letters as they stand
  InstallAction action;
};

// The decision alone; nothing is asked, made or started.
InstallPlan PlanInstall(const InstallInput& input);

// Makes the desktop folder when it is missing, switches to the drive, enters
// the desktop folder and makes and enters each level in turn. Stops at the
// first level that can be neither made nor entered; true when every level
// was entered.
bool MakeFolderLevels(Host& host, const QString& drive, const QString& desktopFolder,
                      const QStringList& levels);

// Installs the entry named by state.SourceFolder and state.SelectedFile
// (SourceFolder gets its trailing "\" stored back). A refused entry, a
// failed copy and a failed unpack of the archive library each get a box, and
// then nothing more is started or shown.
void InstallItem(Host& host, ProgramState& state, const QString& kind);

// The shell's copy with silent, yes-to-all and no-confirm-mkdir; false when
// it failed.
bool ShellCopy(Host& host, const QString& source, const QString& destination);

// Waits up to `seconds` for a folder (or file) of the path, letting pending
// events run between polls. One pair of surrounding quotes is stripped from
// the path, which is rewritten.
bool WaitForFolder(Host& host, QString& path, int seconds);

// Opens the install folder in the file manager once it exists, falling back
// to the install root and then to the root of the Windows drive. The
// folders are the install's own (catalog, desktop and Windows folder).
void OpenInstallFolder(Host& host, const InstallInput& input, QString& path);

}  // namespace korimax
