// A host for tests: answers as the test scripts it and keeps a log of every
// request. Files are real, in a scratch folder: the disc at <scratch>/disc
// (drive Q:) and the desktop at <scratch>/home/Desktop.
#pragma once

#include "platform/Host.h"
#include "platform/disc/DiscFileSystem.h"
#include "platform/picture/FilePictures.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <filesystem>
#include <functional>

namespace korimax::test {

// Thrown by RecordingDesktop::EndProgram so that a test can see the program
// end and the handler stop there.
struct ProgramEnded {
  int exitCode = 0;
};

struct MessageRecord {
  QString text;
  MessageButtons buttons;
  MessageIcon icon;
  QString title;
};

struct OpenRecord {
  QString target;
  QString workingFolder;
};

struct StartRecord {
  QString commandLine;
  QString currentFolder;  // the folder the program would start in
};

struct CopyRecord {
  QString source;
  QString destination;
};

// Logs every change to the file system, then carries it out for real.
class RecordingFiles : public DiscFileSystem {
 public:
  using DiscFileSystem::DiscFileSystem;
  bool MakeFolder(const QString& path) override;
  bool ChangeFolder(const QString& path) override;
  bool ChangeDrive(const QString& drive) override;
  bool CopyFile(const QString& source, const QString& destination) override;
  QStringList log;  // "mkdir <full path>", "chdir <full path>", "drive X", "copy a -> b"
};

class RecordingShell : public Shell {
 public:
  explicit RecordingShell(FileSystem& files) : files_(files) {}
  bool Open(const QString& target, const QString& workingFolder) override;
  bool Start(const QString& commandLine) override;
  bool Copy(const QString& source, const QString& destination) override;
  QString StartRefusal(const QString& program) override;

  QList<OpenRecord> opens;
  QList<StartRecord> starts;
  QList<CopyRecord> copies;
  bool answer = true;                  // what Open, Start and Copy give
  std::function<void()> whileOpening;  // runs inside Open (to test guards)
  QString refusal;                     // what StartRefusal gives (the host cannot run it)
  QStringList refusalsAsked;           // the programs StartRefusal was asked about

 private:
  FileSystem& files_;
};

class RecordingDesktop : public Desktop {
 public:
  MessageAnswer MessageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                           const QString& title) override;
  QString ForegroundTitle() const override { return foregroundTitle; }
  bool AnotherCopyRunning() override { return anotherCopy; }
  void ProcessEvents() override;
  [[noreturn]] void EndProgram(int exitCode) override;
  void ClearClipboard() override;
  bool SetClipboardImage(const QImage& image) override;
  QString SetDesktopBackground(const QByteArray& picture, const QString& fileName) override {
    backgrounds.push_back({picture, fileName});
    return backgroundAnswer;
  }
  bool SavePicture(const QImage& shown, const QByteArray& original, const QString& fileName) override {
    saves.push_back({shown, original, fileName});
    return saveAnswer;
  }
  QSize ScreenSize() const override { return screen; }
  std::optional<QPoint> FramedClientOrigin(const QWidget& window) const override {
    return framedClientOrigin ? framedClientOrigin(window) : std::nullopt;
  }

  QList<MessageRecord> messages;
  std::deque<MessageAnswer> answers;  // next answers; default Yes / Ok
  QString foregroundTitle;
  bool anotherCopy = false;
  int processEventsCalls = 0;
  bool runRealEvents = true;  // ProcessEvents also runs Qt's pending events
  std::function<void()> onProcessEvents;
  QList<int> endCalls;
  int clipboardClears = 0;
  QList<QImage> clipboardImages;
  bool clipboardUsable = true;
  struct Background {
    QByteArray picture;
    QString fileName;
  };
  QList<Background> backgrounds;
  QString backgroundAnswer;  // empty: the desktop took it
  struct Save {
    QImage shown;
    QByteArray original;
    QString fileName;
  };
  QList<Save> saves;
  bool saveAnswer = true;
  QSize screen{1280, 1024};
  // The display server's answer for a window; unset: never framed.
  std::function<std::optional<QPoint>(const QWidget&)> framedClientOrigin;
};

// Each read advances the clock by `step` milliseconds, so busy loops end.
class FakeClock : public Clock {
 public:
  std::int32_t TickCount() override;
  std::uint32_t TimeGetTime() override;
  std::int64_t now = 1000;
  int step = 1;
};

class RecordingUnlha : public ArchiveLibrary {
 public:
  bool Available() const override { return available; }
  int UnlhaGetRunning() override;
  void UnlhaSetCursorMode(int mode) override;
  void UnlhaSetBackGroundMode(int mode) override;
  int Unlha(const QString& commandLine, QString* output) override;

  bool available = true;
  int running = 0;
  QStringList calls;  // "GetRunning", "SetCursorMode 1", "SetBackGroundMode 0", "Unlha <cmd>"
  std::function<int(const QString&)> onUnlha;
  QString output;  // the report Unlha writes back
};

// The whole recording host over a fresh scratch folder.
class RecordingHost {
 public:
  // desktop: where the desktop folder lies below the scratch folder (it is
  // not made), for a desktop path with a blank, say.
  explicit RecordingHost(const QString& desktop = QStringLiteral("home/Desktop"));

  std::filesystem::path discFolder() const;     // host folder behind Q:\ .
  std::filesystem::path desktopFolder() const;  // host desktop folder
  // Writes a file of the disc (disc-relative, backslashes allowed), making
  // its folders; returns its host path.
  std::filesystem::path WriteDiscFile(const QString& relative, const QByteArray& bytes);
  // Same, with text encoded in code page 932.
  std::filesystem::path WriteDiscText(const QString& relative, const QString& text);
  // Writes a picture of the given size and colour as BMP or JPEG by suffix.
  std::filesystem::path WriteDiscPicture(const QString& relative, QSize size, QColor color = Qt::gray);

  Host& host() { return host_; }

  QTemporaryDir scratch;
  RecordingFiles files;
  RecordingShell shell;
  RecordingDesktop desktop;
  FakeClock clock;
  FilePictures pictures;
  RecordingUnlha unlha;

 private:
  QString desktop_;
  Host host_;
};

}  // namespace korimax::test
