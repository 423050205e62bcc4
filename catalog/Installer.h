// The installer: from an entry's install kind and the last three letters of
// its file name, what to ask, which folders to make under
// desktop\KORIMX\200310\<collection>\, and what to copy, unpack, start or
// open; then the hand-off that shows the install folder.
#pragma once

#include "platform/Host.h"
#include "services/ProgramState.h"

#include <QString>
#include <QStringList>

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

enum class InstallAction {
  Refuse,          // a file field that is not a plain name (quote, control, drive, climb)
  ShowDiscFolder,  // FOLDER: Explorer on the entry's folder of the disc
  ShellCopy,       // COPY: the shell's copy into the install folder
  StartSetup,      // a set-up program started from the disc
  CopyAndStart,    // DOS: copied into the install folder and the copy started
  Unlha,           // ROOT LZH: the archive library
  StartUnpacker,   // other LZH and ZIP: the disc's unpacking program
  ShellOpen,       // pages and anything else: the shell's open
};

struct InstallPlan {
  InstallAction action = InstallAction::Refuse;
  QString refusal;      // Refuse: the line for standard error
  QString refusalText;  // Refuse: the box that names the entry

  QString sourceFolder;  // with its trailing "\"
  QString extension;     // EXE, LZH, ZIP, HTM or the last three letters as they stand
  QString baseName;
  bool ask = false;  // false: go on as if the reader had answered Yes
  QString question;

  // The folders: switch to drive, enter desktop, then make and enter each level.
  QString drive;  // such as "C:"
  QString desktopFolder;
  QStringList levels;  // KORIMX, 200310, collection[, BaseName]

  QString plainTarget;    // InstallTarget before quoting
  QString installTarget;  // QuoteIfSpaced(plain target)

  bool notice = false;               // the launcher notice before the set-up starts
  bool needsArchiveLibrary = false;  // every LZH checks the library first
  QString commandLine;               // ShowDiscFolder, StartSetup, CopyAndStart, StartUnpacker
  QString copySource;                // ShellCopy, CopyAndStart
  QString copyDestination;
  QString unlhaCommand;  // Unlha
  QString archive;       // Unlha: the archive's path, for a failure's box
  QString openTarget;    // ShellOpen, with sourceFolder as the working folder
  bool handOff = false;  // OpenInstallFolder(installTarget) at the end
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
// to desktop\KORIMX\200310 and then to the root of the Windows drive. The
// folders are the install's own (catalog, desktop and Windows folder).
void OpenInstallFolder(Host& host, const InstallInput& input, QString& path);

}  // namespace korimax
