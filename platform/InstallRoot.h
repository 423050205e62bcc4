// The install root: the folder tree below the desktop that every install
// lands in (desktop\KORIMX\200310\<collection>\<entry>), and the only tree an
// unpack may write into.
#pragma once

#include <QString>
#include <QStringList>

namespace korimax {

// The root's levels below the desktop folder, made and entered one at a time.
inline const QStringList kInstallRootLevels{QStringLiteral("KORIMX"), QStringLiteral("200310")};

// The root below a desktop folder given with or without its trailing "\";
// the result has none.
inline QString InstallRoot(const QString& desktopFolder) {
  QString root = desktopFolder;
  if (!root.endsWith(QLatin1Char('\\'))) root += QLatin1Char('\\');
  return root + kInstallRootLevels.join(QLatin1Char('\\'));
}

}  // namespace korimax
