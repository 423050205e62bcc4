// korimax-menu: finds the disc, makes the Qt host, the program-wide values
// and the window registry, and shows the main menu.
//
//   korimax-menu [DISC_FOLDER]
//   korimax-menu --check DISC_FOLDER [--json]
#include "app/Application.h"
#include "app/DiscCheck.h"
#include "app/DiscLocation.h"
#include "catalog/frmSOFT.h"
#include "gallery/GalleryForms.h"
#include "menu/FormRegistry.h"
#include "menu/frmMAIN.h"
#include "platform/Archive.h"
#include "platform/ArchiveLibrary.h"
#include "platform/DiscFileSystem.h"
#include "platform/FilePictures.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtShell.h"
#include "reading/ReadingForms.h"
#include "resources/Bitmaps.h"
#include "services/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace korimax {
namespace {

std::filesystem::path ToPath(const QString& hostPath) {
  return std::filesystem::path(QFile::encodeName(hostPath).toStdString());
}

// The disc folder: the one argument, else beside the executable or among the
// mounted media, else the reader's choice. With no folder, the exit status.
struct DiscChoice {
  QString folder;
  int exitCode = 0;
};

DiscChoice ChooseDisc(const QStringList& arguments, Desktop& desktop) {
  if (arguments.size() > 2) {
    std::fprintf(stderr, "usage: korimax-menu [DISC_FOLDER]\n");
    return {QString(), 2};
  }
  if (arguments.size() == 2) {
    const QFileInfo folder(arguments[1]);
    if (!folder.isDir()) {
      std::fprintf(stderr, "korimax-menu: not a folder: %s\n",
                   arguments[1].toLocal8Bit().constData());
      return {QString(), 2};
    }
    return {folder.absoluteFilePath()};
  }
  const QString found = FindDisc(QCoreApplication::applicationDirPath(), MountRoots());
  if (!found.isEmpty()) return {found};
  // A second copy ends silently, as the main menu's start-up would, before
  // it could ask.
  if (desktop.AnotherCopyRunning()) return {QString(), 0};
  const QString chosen = QFileDialog::getExistingDirectory(
      nullptr, QStringLiteral("CD-ROM のフォルダを選んでください"), QDir::homePath());
  return {chosen, chosen.isEmpty() ? 1 : 0};  // cancelled: status 1
}

int Run(Application& app) {
  QtDesktop desktop;
  const DiscChoice choice = ChooseDisc(app.arguments(), desktop);
  if (choice.folder.isEmpty()) return choice.exitCode;
  const QString& disc = choice.folder;

  DiscFileSystem files(DriveLayout{
      ToPath(disc), QLatin1Char('Q'),
      ToPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))});
  QtShell shell(files, [](const std::filesystem::path& archive,
                          const std::filesystem::path& destination) {
    const ExtractResult result = ExtractArchive(archive, destination);
    return result.ok ? QString() : result.message;
  });
  QtClock clock;
  FilePictures pictures(files);
  BuiltInArchiveLibrary unlha(files);
  Host host{files, shell, desktop, clock, pictures, unlha};
  ProgramState state;

  FormRegistry registry(host, state);
  registry.Register(FormKind::Main, [](Context& context) { return new frmMAIN(context); });
  RegisterCatalogForms(registry);
  RegisterGalleryForms(registry);
  RegisterReadingForms(registry);

  // The main menu's start-up ends the program when another copy runs.
  registry.Get(FormKind::Main).ShowForm();
  return app.exec();
}

}  // namespace
}  // namespace korimax

int main(int argc, char** argv) {
  // The checker needs no display: it runs before any window system is opened.
  if (korimax::WantsDiscCheck(argc, argv)) return korimax::RunDiscCheck(argc, argv);
  korimax::Application app(argc, argv);
  // Lets the desktop match the windows to korimax-menu.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("korimax-menu"));
  korimax::EnsureUtf8CharacterType();
  korimax::SubstituteJapaneseFonts();
  return korimax::RunReportingErrors([&] { return korimax::Run(app); });
}
