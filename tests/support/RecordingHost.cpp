#include "tests/support/RecordingHost.h"

#include "platform/Errors.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QFile>

namespace korimax::test {

namespace {
DriveLayout LayoutIn(const QTemporaryDir& scratch, const QString& desktop) {
  const std::filesystem::path root = scratch.path().toStdString();
  std::filesystem::create_directories(root / "disc");
  std::filesystem::create_directories(root / "home");
  return DriveLayout{root / "disc", QLatin1Char('Q'), root / desktop.toStdString()};
}
}  // namespace

bool RecordingFiles::MakeFolder(const QString& path) {
  log << QStringLiteral("mkdir ") + FullPath(path);
  return DiscFileSystem::MakeFolder(path);
}

bool RecordingFiles::ChangeFolder(const QString& path) {
  log << QStringLiteral("chdir ") + FullPath(path);
  return DiscFileSystem::ChangeFolder(path);
}

bool RecordingFiles::ChangeDrive(const QString& drive) {
  log << QStringLiteral("drive ") + drive.left(1).toUpper();
  return DiscFileSystem::ChangeDrive(drive);
}

bool RecordingFiles::CopyFile(const QString& source, const QString& destination) {
  log << QStringLiteral("copy ") + source + QStringLiteral(" -> ") + destination;
  return DiscFileSystem::CopyFile(source, destination);
}

bool RecordingShell::Open(const QString& target, const QString& workingFolder) {
  opens.append({target, workingFolder});
  if (whileOpening) whileOpening();
  return answer;
}

bool RecordingShell::Start(const QString& commandLine) {
  starts.append({commandLine, files_.CurrentFolder()});
  return answer;
}

QString RecordingShell::StartRefusal(const QString& program) {
  refusalsAsked << program;
  return refusal;
}

bool RecordingShell::Copy(const QString& source, const QString& destination) {
  copies.append({source, destination});
  return answer;
}

MessageAnswer RecordingDesktop::MessageBox(const QString& text, MessageButtons buttons, MessageIcon icon,
                                           const QString& title) {
  messages.append({text, buttons, icon, title});
  if (!answers.empty()) {
    const MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

void RecordingDesktop::ProcessEvents() {
  ++processEventsCalls;
  if (onProcessEvents) onProcessEvents();
  if (runRealEvents) QCoreApplication::processEvents();
}

void RecordingDesktop::EndProgram(int exitCode) {
  endCalls.append(exitCode);
  throw ProgramEnded{exitCode};
}

void RecordingDesktop::ClearClipboard() { ++clipboardClears; }

bool RecordingDesktop::SetClipboardImage(const QImage& image) {
  if (!clipboardUsable) return false;
  clipboardImages.append(image);
  return true;
}

std::int32_t FakeClock::TickCount() {
  now += step;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(now));
}

std::uint32_t FakeClock::TimeGetTime() {
  now += step;
  return static_cast<std::uint32_t>(now);
}

int RecordingUnlha::UnlhaGetRunning() {
  calls << QStringLiteral("GetRunning");
  return running;
}

void RecordingUnlha::UnlhaSetCursorMode(int mode) { calls << QStringLiteral("SetCursorMode %1").arg(mode); }

void RecordingUnlha::UnlhaSetBackGroundMode(int mode) {
  calls << QStringLiteral("SetBackGroundMode %1").arg(mode);
}

int RecordingUnlha::Unlha(const QString& commandLine, QString* output) {
  calls << QStringLiteral("Unlha ") + commandLine;
  if (output) *output = this->output;
  return onUnlha ? onUnlha(commandLine) : 0;
}

RecordingHost::RecordingHost(const QString& desktop)
    : files(LayoutIn(scratch, desktop)),
      shell(files),
      pictures(files),
      desktop_(desktop),
      host_{files, shell, this->desktop, clock, pictures, unlha} {}

std::filesystem::path RecordingHost::discFolder() const {
  return std::filesystem::path(scratch.path().toStdString()) / "disc";
}

std::filesystem::path RecordingHost::desktopFolder() const {
  return std::filesystem::path(scratch.path().toStdString()) / desktop_.toStdString();
}

std::filesystem::path RecordingHost::WriteDiscFile(const QString& relative, const QByteArray& bytes) {
  QString rel = relative;
  rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const std::filesystem::path path = discFolder() / rel.toStdString();
  std::filesystem::create_directories(path.parent_path());
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write test file %s", path.c_str());
  return path;
}

std::filesystem::path RecordingHost::WriteDiscText(const QString& relative, const QString& text) {
  return WriteDiscFile(relative, EncodeCp932(text));
}

std::filesystem::path RecordingHost::WriteDiscPicture(const QString& relative, QSize size, QColor color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  const std::filesystem::path path = WriteDiscFile(relative, QByteArray());
  const QString host = QString::fromStdString(path.string());
  const char* format = host.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ? "JPG" : "BMP";
  if (!image.save(host, format)) qFatal("cannot write test picture %s", path.c_str());
  return path;
}

}  // namespace korimax::test
