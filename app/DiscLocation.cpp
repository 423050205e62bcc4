#include "app/DiscLocation.h"

#include <QDir>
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

DiscKind KindOf(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return DiscKind::Folder;
  if (info.isFile()) return DiscKind::Image;
  return DiscKind::Missing;
}

QStringList ImageNameFilters() {
  return {QStringLiteral("*.iso"), QStringLiteral("*.ISO"), QStringLiteral("*.cue"),
          QStringLiteral("*.CUE"), QStringLiteral("*.bin"), QStringLiteral("*.BIN")};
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
  roots << QStringLiteral("/media");
  return roots;
}

QString FindDisc(const QString& executableFolder, const QStringList& mountRoots) {
  if (HoldsDisc(executableFolder)) return executableFolder;
  QStringList found;  // canonical paths, so that one medium seen twice counts once
  for (const QString& root : mountRoots) {
    const QStringList media = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& medium : media) {
      const QString path = QDir(root).filePath(medium);
      if (!HoldsDisc(path)) continue;
      const QString canonical = QFileInfo(path).canonicalFilePath();
      if (!found.contains(canonical)) found << canonical;
    }
  }
  return found.size() == 1 ? found.first() : QString();
}

}  // namespace korimax
