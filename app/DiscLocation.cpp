#include "app/DiscLocation.h"

#include "platform/qt/QtDesktop.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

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

}  // namespace

bool HoldsDisc(const QString& folder) {
  const QString menu = FindEntry(folder, QStringLiteral("MENU"), QDir::Dirs);
  return !menu.isEmpty() && !FindEntry(menu, QStringLiteral("TOP.bmp"), QDir::Files).isEmpty();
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
  return QStringLiteral("%1 に MENU/TOP.bmp が見つかりません。\n"
                        "CD-ROM のフォルダ（MENU フォルダのあるフォルダ）を選んでください。")
      .arg(QDir::toNativeSeparators(folder));
}

QString ChooseDiscFolder(const QString& first, const AskFolder& ask, const TellReader& tell) {
  QString start = QDir::homePath();
  QString picked = first;
  for (;;) {
    if (picked.isEmpty()) picked = ask(start);
    if (picked.isEmpty()) return QString();
    const QString folder = QFileInfo(picked).absoluteFilePath();
    if (HoldsDisc(folder)) return folder;
    tell(NotDiscText(folder));
    start = QFileInfo(folder).isDir() ? folder : QDir::homePath();
    picked.clear();
  }
}

QString AskForDiscFolder(const QString& first) {
  return ChooseDiscFolder(
      first,
      [](const QString& start) {
        QFileDialog dialog(nullptr, QStringLiteral("CD-ROM のフォルダを選んでください"), start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        // The proportional Gothic of the message boxes, not the locale's fixed face.
        QFont font = dialog.font();
        font.setFamily(QStringLiteral("MS UI Gothic"));
        dialog.setFont(font);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
      },
      [](const QString& message) {
        ShowMessageBox(nullptr, message, MessageButtons::Ok, MessageIcon::Exclamation, QString());
      });
}

}  // namespace korimax
