#include "app/DiscLocation.h"

#include "platform/qt/QtDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace korimax {
namespace {

// The entry of the folder whose name matches without regard to case.
QString FindEntry(const QString& folder, const QString& name, QDir::Filters filter) {
  const QStringList entries = QDir(folder).entryList(filter | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return QDir(folder).filePath(entry);
  }
  return QString();
}

// The chooser takes a folder that holds the disc, or a CD image file; any
// other folder is opened to look inside. Taken with nothing selected, the
// folder shown is the answer (and the caller says when it is no disc).
class DiscChooser : public QFileDialog {
 public:
  explicit DiscChooser(const QString& start)
      : QFileDialog(
            nullptr,
            QStringLiteral(QT_TRANSLATE_NOOP("korimax", "CD-ROM のフォルダかイメージを選んでください")),
            start) {
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters({QStringLiteral("CD-ROM (%1)").arg(ImageNameFilters().join(QLatin1Char(' '))),
                    QStringLiteral("* (*)")});
  }

  QString chosen() const { return chosen_; }

  void accept() override {
    const QStringList selected = selectedFiles();
    const QString path = selected.isEmpty() ? directory().absolutePath() : selected.first();
    const bool shown = QFileInfo(path).absoluteFilePath() == directory().absolutePath();
    switch (StepFor(path)) {
      case ChooserStep::Enter:
        if (!shown) {
          setDirectory(path);
          return;
        }
        [[fallthrough]];
      case ChooserStep::Accept:
        chosen_ = QFileInfo(path).absoluteFilePath();
        QDialog::accept();
        return;
      case ChooserStep::Refuse:
        return;
    }
  }

 private:
  QString chosen_;
};

}  // namespace

bool HoldsDisc(const QString& folder) {
  const QString menu = FindEntry(folder, QStringLiteral("MENU"), QDir::Dirs);
  return !menu.isEmpty() && !FindEntry(menu, QStringLiteral("TOP.bmp"), QDir::Files).isEmpty();
}

DiscKind KindOf(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return DiscKind::Folder;
  if (info.isFile()) return DiscKind::Image;
  return DiscKind::Missing;
}

QStringList ImageNameFilters() {
  QStringList filters;
  for (const char* ending : {"iso", "cue", "bin", "img", "ccd", "mds", "mdf", "nrg", "chd"}) {
    filters << QStringLiteral("*.") + QLatin1String(ending);
    filters << QStringLiteral("*.") + QString::fromLatin1(ending).toUpper();
  }
  return filters;
}

ChooserStep StepFor(const QString& path) {
  switch (KindOf(path)) {
    case DiscKind::Folder:
      return HoldsDisc(path) ? ChooserStep::Accept : ChooserStep::Enter;
    case DiscKind::Image:
      return ChooserStep::Accept;
    case DiscKind::Missing:
      break;
  }
  return ChooserStep::Refuse;
}

QString ImageCacheRoot() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.cache");
  return base + QStringLiteral("/korimax-menu");
}

QStringList MountRoots() {
  QStringList roots;
  if (const passwd* user = getpwuid(getuid())) {
    const QString name = QString::fromLocal8Bit(user->pw_name);
    roots << QStringLiteral("/media/") + name << QStringLiteral("/run/media/") + name;
  }
  roots << QStringLiteral("/media") << QStringLiteral("/mnt");
  return roots;
}

QString FindDisc(const QString& executableFolder, const QStringList& mountRoots) {
  if (HoldsDisc(executableFolder)) return executableFolder;
  QStringList found;  // canonical paths, so that one medium seen twice counts once
  for (const QString& root : mountRoots) {
    QStringList candidates{root};
    for (const QString& medium : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      candidates << QDir(root).filePath(medium);
    for (const QString& path : candidates) {
      if (!HoldsDisc(path)) continue;
      const QString canonical = QFileInfo(path).canonicalFilePath();
      if (!found.contains(canonical)) found << canonical;
    }
  }
  return found.size() == 1 ? found.first() : QString();
}

QString NotDiscText(const QString& folder) {
  return QStringLiteral(
             QT_TRANSLATE_NOOP("korimax",
                               "%1 に MENU/TOP.bmp が見つかりません。\n"
                               "CD-ROM のフォルダ（MENU フォルダのあるフォルダ）を選んでください。"))
      .arg(QDir::toNativeSeparators(folder));
}

QString ChooseDiscFolder(const QString& first, const AskFolder& ask, const TellReader& tell) {
  QString start = QDir::homePath();
  QString picked = first;
  for (;;) {
    if (picked.isEmpty()) picked = ask(start);
    if (picked.isEmpty()) return QString();
    const QString folder = QFileInfo(picked).absoluteFilePath();
    if (KindOf(folder) == DiscKind::Image || HoldsDisc(folder)) return folder;
    tell(NotDiscText(folder));
    start = QFileInfo(folder).isDir() ? folder : QDir::homePath();
    picked.clear();
  }
}

QString AskForDiscFolder(const QString& first) {
  return ChooseDiscFolder(
      first,
      [](const QString& start) {
        DiscChooser dialog(start);
        // The proportional Gothic of the message boxes, not the locale's fixed face.
        QFont font = dialog.font();
        font.setFamily(QStringLiteral("MS UI Gothic"));
        dialog.setFont(font);
        return dialog.exec() == QDialog::Accepted ? dialog.chosen() : QString();
      },
      [](const QString& message) {
        ShowMessageBox(nullptr, message, MessageButtons::Ok, MessageIcon::Exclamation, QString());
      });
}

QString SampleDiscFolder(const QString& executableFolder, const QString& buildSample) {
  const QString installed =
      QDir::cleanPath(executableFolder + QStringLiteral("/../share/korimax-menu/sample-disc"));
  for (const QString& folder : {installed, buildSample})
    if (!folder.isEmpty() && HoldsDisc(folder)) return folder;
  return QString();
}

QString ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? QString() : QFile::decodeName(self.parent_path().c_str());
}

}  // namespace korimax
