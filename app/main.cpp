// korimax-menu: finds the disc, makes the Qt host, the program-wide values
// and the window registry, and shows the main menu.
//
//   korimax-menu [--help | --version] [--lang en|ja] [DISC_FOLDER | DISC_IMAGE]
//   korimax-menu --check [--json] [--lang en|ja] DISC_FOLDER|DISC_IMAGE
#include "app/Application.h"
#include "app/Arguments.h"
#include "app/DiscCheck.h"
#include "app/DiscLocation.h"
#include "catalog/CatalogForms.h"
#include "forms/Form.h"
#include "forms/FormRegistry.h"
#include "gallery/GalleryForms.h"
#include "menu/MenuForms.h"
#include "platform/HostPath.h"
#include "platform/Temporaries.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveLibrary.h"
#include "platform/disc/DiscFileSystem.h"
#include "platform/disc/DiscImage.h"
#include "platform/picture/FilePictures.h"
#include "platform/qt/EnglishDescriptions.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtShell.h"
#include "platform/qt/UnpackProgress.h"
#include "platform/text/English.h"
#include "reading/ReadingForms.h"
#include "resources/Fonts.h"
#include "services/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTranslator>

#include <cstdio>

namespace korimax {
namespace {

// The disc folder or image: the one argument, else beside the executable or
// among the mounted media, else the reader's choice. With none, the exit status.
struct DiscChoice {
  QString folder;
  int exitCode = 0;
};

DiscChoice ChooseDisc(const QString& argument, Desktop& desktop) {
  QString first;
  if (!argument.isEmpty()) {
    const QFileInfo folder(argument);
    if (KindOf(argument) == DiscKind::Image) return {folder.absoluteFilePath()};
    if (!folder.isDir()) {
      std::fprintf(stderr, "korimax-menu: not a folder or CD image: %s\n",
                   argument.toLocal8Bit().constData());
      return {QString(), 2};
    }
    if (HoldsDisc(folder.absoluteFilePath())) return {folder.absoluteFilePath()};
    std::fprintf(stderr, "korimax-menu: MENU/TOP.bmp not found in %s\n",
                 folder.absoluteFilePath().toLocal8Bit().constData());
    first = folder.absoluteFilePath();
  } else {
    const QString found = FindDisc(QCoreApplication::applicationDirPath(), MountRoots());
    if (!found.isEmpty()) return {found};
  }
  // A second copy ends silently, as the main menu's start-up would, before
  // it could ask.
  if (desktop.AnotherCopyRunning()) return {QString(), 0};
  const QString chosen = AskForDiscFolder(first);
  return {chosen, chosen.isEmpty() ? 1 : 0};  // cancelled: status 1
}

// --sample: the sample disc as the disc; false (with the message set) when
// none came with the program.
bool TakeSample(Arguments& arguments) {
  if (!arguments.sample) return true;
  arguments.disc = SampleDiscFolder(ExecutableFolder(), QStringLiteral(KORIMAX_BUILD_SAMPLE_DISC));
  if (!arguments.disc.isEmpty()) return true;
  arguments.message = QStringLiteral("no sample disc came with this copy of the program");
  return false;
}

// A mistake in the command line: one line and a hint on stderr, status 2.
int CommandLineError(const QString& message) {
  std::fprintf(stderr, "korimax-menu: %s\nTry 'korimax-menu --help'.\n", message.toLocal8Bit().constData());
  return 2;
}

// Qt's own dialogs (the folder chooser) in the user's language.
void LoadToolkitTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  }
}

// The image, opened; a CHD's one-time conversion runs on a worker with the
// unpack progress window (cancel removes the partial conversion).
Result<std::shared_ptr<DiscImage>> OpenImage(const QString& disc) {
  const std::filesystem::path image = ToPath(disc), cache = ToPath(ImageCacheRoot());
  if (!DiscImage::NeedsConversion(image, cache)) return DiscImage::Opened(image, cache);
  Result<std::shared_ptr<DiscImage>> opened = Error::Message(QString());
  QEventLoop loop;
  UnpackJob conversion(disc, QString::fromStdString(cache.string()));
  conversion.Run(
      [&](const ExtractProgress& progress) {
        opened = DiscImage::Opened(image, cache, [&progress, &disc](std::int64_t done, std::int64_t total) {
          return progress(done, total, disc);
        });
        ExtractResult result;
        result.ok = opened.ok();
        result.cancelled = !opened.ok() && opened.error().text.isEmpty();
        return result;
      },
      [&loop](const ExtractResult&) {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
      });
  loop.exec();
  return opened;
}

int Run(Application& app) {
  // Qt has taken its own options (-platform, -display) out of the list.
  Arguments arguments = ReadArguments(app.arguments().mid(1));
  if (arguments.action == Arguments::Action::Error) return CommandLineError(arguments.message);
  if (!TakeSample(arguments)) return CommandLineError(arguments.message);
  SetEnglishLayer(EnglishLayerWanted(arguments.language, MessageLocaleFromEnvironment()));
  InstallEnglishDescriptions(app);
  QtDesktop desktop;
  desktop.EndOnSignals();
  const DiscChoice choice = ChooseDisc(arguments.disc, desktop);
  if (choice.folder.isEmpty()) return choice.exitCode;
  const QString& disc = choice.folder;

  // An image is read in place; a file that is not one ends the program here.
  std::shared_ptr<DiscImage> image;
  if (KindOf(disc) == DiscKind::Image) {
    auto opened = OpenImage(disc);
    if (!opened && opened.error().text.isEmpty()) return 1;  // the conversion was cancelled
    if (!opened) {
      // What cannot be read is said in a box, and on stderr for a terminal.
      std::fprintf(stderr, "korimax-menu: %s: %s\n", disc.toLocal8Bit().constData(),
                   opened.error().text.toLocal8Bit().constData());
      desktop.MessageBox(opened.error().text, MessageButtons::Ok, MessageIcon::Exclamation, QString());
      return 2;
    }
    image = std::move(*opened);
  }
  DiscFileSystem files(DriveLayout{ToPath(disc), QLatin1Char('Q'),
                                   ToPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))},
                       image);
  QtShell shell(files,
                [](const std::filesystem::path& archive, const std::filesystem::path& destination,
                   const ExtractOptions& options) { return ExtractArchive(archive, destination, options); });
  QtClock clock;
  FilePictures pictures(files);
  BuiltInArchiveLibrary unlha(files, RunEventsOrWait, ExtractShowingProgress);
  Host host{files, shell, desktop, clock, pictures, unlha};
  ProgramState state;

  FormRegistry registry(host, state);
  RegisterMenuForms(registry);
  RegisterCatalogForms(registry);
  RegisterGalleryForms(registry);
  RegisterReadingForms(registry);

  // The main menu's start-up ends the program when another copy runs.
  registry.Get(FormKind::Main).ShowForm();
  // This is the one copy: what a killed run was writing in the install tree
  // goes, off the window's thread.
  QThreadPool::globalInstance()->start(
      [tree = files.HostPath(files.DesktopDirectory() + QStringLiteral("\\KORIMX\\200310"), HostUse::Write)] {
        if (!tree.empty()) RemoveDeadTemporaries(tree);
      });
  return app.exec();
}

}  // namespace
}  // namespace korimax

int main(int argc, char** argv) {
  // Help and version need no display, so they come before the toolkit.
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  korimax::Arguments early = korimax::ReadArguments(raw);
  if (early.action == korimax::Arguments::Action::Help) {
    std::fputs(korimax::UsageText().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (early.action == korimax::Arguments::Action::Version) {
    std::fputs(korimax::VersionText().toLocal8Bit().constData(), stdout);
    return 0;
  }
  // The checker needs no display either: it runs before any window system is opened.
  if (early.action != korimax::Arguments::Action::Error && !korimax::TakeSample(early))
    return korimax::CommandLineError(early.message);
  if (early.check) return korimax::RunDiscCheck(argc, argv, early);
  if (early.action == korimax::Arguments::Action::Error && !early.toolkitMayTake)
    return korimax::CommandLineError(early.message);
  const QByteArray platform =
      korimax::PlatformToAsk(argc, argv, qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
  if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform);
  korimax::Application app(argc, argv);
  korimax::LoadToolkitTranslations(app);
  // Lets the desktop match the windows to korimax-menu.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("korimax-menu"));
  korimax::EnsureUtf8CharacterType();
  korimax::SubstituteJapaneseFonts();
  return korimax::RunReportingErrors([&] { return korimax::Run(app); });
}
