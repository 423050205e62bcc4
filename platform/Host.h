// The seam to the host: what the menu asks of the shell, the file system and
// the desktop. Every path here is a Windows-form path (drive letter, colon,
// backslashes); the host maps it. A real host lives in platform/qt, a
// recording double in tests/support.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace korimax {

// Attributes of a directory search, as the old Dir() took them.
enum DirAttributes : int {
  kDirNormal = 0,    // ordinary files (read-only and archive included)
  kDirFolders = 16,  // ordinary files and folders
};

// The longest files the readers take from a disc; a longer one is treated as
// unreadable before any of it is read. Catalogs, indexes and the texts shown
// in windows are a few kilobytes. The pictures are a few megabytes at most,
// and none needs more bytes than its uncompressed pixels, which Qt's readers
// cap at 128 MiB.
inline constexpr std::int64_t kMaxTextFileBytes = std::int64_t{4} << 20;
inline constexpr std::int64_t kMaxPictureFileBytes = std::int64_t{128} << 20;

// What a host path is wanted for: to be read (handed to a host program) or
// to be written to.
enum class HostUse { Read, Write };

// A folder that HostPath hands on only once it is copied (a folder of a disc
// image), as work that may take long and so runs off the window's thread.
struct FolderCopy {
  struct Outcome {
    bool made = false;       // the folder is there (perhaps without what `problem` names)
    bool cancelled = false;  // what the copy made is removed
    QString problem;         // for the user: what was left out or stopped the copy; empty when whole
  };
  // Bytes done of at most total; false cancels.
  using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

  std::filesystem::path hostFolder;  // where the copy is made
  QString shown;                     // the folder as the user reads it
  std::function<Outcome(const Progress& progress)> make;
};

// Files and folders behind Windows-form paths, with a current drive and a
// current folder per drive. Relative paths are taken from the current folder
// of the drive they name (or of the current drive).
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The folder of the running program; ends with "\" only at a drive root.
  virtual QString ProgramFolder() const = 0;
  // The Windows folder (GetWindowsDirectory), without a trailing backslash
  // unless it is a drive root.
  virtual QString WindowsDirectory() const = 0;
  // The user's desktop folder, as the shell names it. Asking changes nothing
  // on the disk; the folder may not exist yet.
  virtual QString DesktopDirectory() const = 0;

  // First name that matches the pattern (wildcards * and ? in the last
  // component), or the empty text. Hidden (dot) files never match; folders
  // match only with kDirFolders.
  virtual QString Dir(const QString& pattern, int attributes) const = 0;

  // Each gives false on failure (the caller's error handling receives it).
  virtual bool MakeFolder(const QString& path) = 0;
  virtual bool ChangeFolder(const QString& path) = 0;  // the drive's current folder
  virtual bool ChangeDrive(const QString& drive) = 0;  // first letter counts
  virtual bool CopyFile(const QString& source, const QString& destination) = 0;

  virtual QChar CurrentDrive() const = 0;  // an upper-case letter
  // The current folder of the current drive, full Windows form.
  virtual QString CurrentFolder() const = 0;

  // Whole file as bytes; nullopt when it cannot be read, is no regular file
  // (a FIFO or a device is never waited on) or is longer than maxBytes.
  virtual std::optional<QByteArray> ReadFile(const QString& path, std::int64_t maxBytes) const = 0;
  // File length in bytes, or -1 when there is no such file.
  virtual std::int64_t FileLength(const QString& path) const = 0;

  // The host path behind a Windows path, byte for byte (a host name that is
  // not UTF-8 keeps its bytes), or the empty path when it cannot be mapped.
  // For hosts that hand files to host programs. An entry of a disc image is
  // read from its copy in the user's cache; nothing of an image is written.
  virtual std::filesystem::path HostPath(const QString& path, HostUse use = HostUse::Read) const = 0;
  // The host file behind a Windows path when it can be read where it is (not
  // inside a disc image), or the empty path; copies nothing. Readers that can
  // stream from a host file use it, and ReadFile otherwise.
  virtual std::filesystem::path InPlacePath(const QString& path) const {
    (void)path;
    return {};
  }
  // The copy HostPath would make first of a folder (one of a disc image), to
  // run where it may take long; nullopt when the path is no such folder.
  virtual std::optional<FolderCopy> FolderCopyOf(const QString& path) const {
    (void)path;
    return std::nullopt;
  }
  // Why a file that is there cannot be read on this drive (a link or a
  // compressed file inside a disc image), or the empty text when it can be.
  virtual QString WhyUnreadable(const QString& path) const {
    (void)path;
    return {};
  }
  // The path as the user reads it in a message: the host path where there is
  // one, else the Windows form. Never copies or creates anything (a path
  // asked for writing is never copied out of an image).
  virtual QString ShownPath(const QString& path) const {
    const std::filesystem::path host = HostPath(path, HostUse::Write);
    return host.empty() ? path : QString::fromStdString(host.string());
  }
  // The size of the disc in bytes (an image's length, the size of the file
  // system a disc folder lies on), or 0 when not known: unpacks from it are
  // bounded by it.
  virtual std::int64_t DiscBytes() const { return 0; }
};

// The Windows shell: open by association, start a program from a command
// line, copy files and folders.
class Shell {
 public:
  virtual ~Shell() = default;

  // ShellExecute "open" of a file, folder or program, with a working folder.
  // Never waits; the answer is not looked at by callers but is reported.
  virtual bool Open(const QString& target, const QString& workingFolder) = 0;
  // Starts a program from a Windows command line, normal window with focus,
  // in the current folder of the current drive. Never waits.
  virtual bool Start(const QString& commandLine) = 0;
  // SHFileOperation copy with silent, yes-to-all and no-confirm-mkdir.
  virtual bool Copy(const QString& source, const QString& destination) = 0;
  // The box Start would show instead of starting this program here (no
  // program, or nothing installed that runs its kind); the empty text when
  // it would be started. Shows nothing.
  virtual QString StartRefusal(const QString& program) {
    (void)program;
    return QString();
  }
};

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Question, Exclamation, Critical };
enum class MessageAnswer { Ok, Yes, No };

// What the menu asks of the desktop session.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // A modal message box; an empty title means the program's default title.
  virtual MessageAnswer MessageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                                   const QString& title) = 0;
  // Title of the window in front, of any program, or the empty text.
  virtual QString ForegroundTitle() const = 0;
  // True when another copy of the program runs (not this process).
  virtual bool AnotherCopyRunning() = 0;
  // Lets pending window events run.
  virtual void ProcessEvents() = 0;
  // Ends the program at once; no closing handlers run. Never returns.
  [[noreturn]] virtual void EndProgram(int exitCode) = 0;

  virtual void ClearClipboard() = 0;
  // Puts a picture on the clipboard; false when the clipboard is not usable.
  virtual bool SetClipboardImage(const QImage& image) = 0;

  // Makes a picture the desktop's background: its bytes and its file name
  // (the host keeps a copy of its own, so the background outlives the disc).
  // The empty text when the desktop took it, else the reason to show.
  virtual QString SetDesktopBackground(const QByteArray& picture, const QString& fileName) {
    (void)picture;
    (void)fileName;
    return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "このデスクトップには壁紙を設定できません。"));
  }
  // Asks the user where to save the shown picture and writes it there: the
  // original file's bytes, or the shown picture as PNG when the user names a
  // .png file. False when the user cancelled or nothing could be written
  // (the host has said why).
  virtual bool SavePicture(const QImage& shown, const QByteArray& original, const QString& fileName) {
    (void)shown;
    (void)original;
    (void)fileName;
    return false;
  }

  // Screen size in pixels (the main menu centres itself with it).
  virtual QSize ScreenSize() const = 0;
  // Where the display server has the top-left corner of a window's client
  // area, in screen pixels, once the window is shown and a window manager
  // has framed it; nullopt before then, without a window manager, or where
  // the platform cannot tell (the toolkit's own geometry then stands).
  virtual std::optional<QPoint> FramedClientOrigin(const QWidget& window) const = 0;
};

// The two millisecond clocks. Only differences are used.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int32_t TickCount() = 0;     // GetTickCount, taken as signed 32-bit
  virtual std::uint32_t TimeGetTime() = 0;  // timeGetTime
};

// Pictures from files of the disc.
class Pictures {
 public:
  virtual ~Pictures() = default;
  // BMP, JPEG or icon; nullopt when the file cannot be loaded.
  virtual std::optional<QImage> Load(const QString& path) const = 0;
  // Several pictures at once, as Load gives each, in the order asked; a
  // page of thumbnails. An implementation may decode them side by side.
  virtual std::vector<std::optional<QImage>> LoadAll(const QStringList& paths) const {
    std::vector<std::optional<QImage>> pictures;
    pictures.reserve(std::size_t(paths.size()));
    for (const QString& path : paths) pictures.push_back(Load(path));
    return pictures;
  }
};

// The LZH archive library (Unlha32.DLL) the installer calls by name.
class ArchiveLibrary {
 public:
  virtual ~ArchiveLibrary() = default;
  // False when the library cannot be called at all.
  virtual bool Available() const = 0;
  virtual int UnlhaGetRunning() = 0;  // non-zero: busy for another program
  virtual void UnlhaSetCursorMode(int mode) = 0;
  virtual void UnlhaSetBackGroundMode(int mode) = 0;
  // Carries out a command line such as: E -a1 "Q:\FREE\NET\clock.lzh" "Z:\...\clock\"
  // Synchronous; the output text is the library's report.
  virtual int Unlha(const QString& commandLine, QString* output) = 0;
};

// Everything the host offers, handed to the program as one value.
struct Host {
  FileSystem& files;
  Shell& shell;
  Desktop& desktop;
  Clock& clock;
  Pictures& pictures;
  ArchiveLibrary& unlha;
};

}  // namespace korimax
