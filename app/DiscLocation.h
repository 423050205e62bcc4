// Where the disc is on the host when the program is started without an
// argument: beside the executable, or among the mounted media.
#pragma once

#include <QString>
#include <QStringList>

namespace korimax {

// True when the folder holds MENU\TOP.bmp, names matched without regard to case.
bool HoldsDisc(const QString& folder);

// The folders below which removable media are mounted for this user:
// /media/<user>, /run/media/<user>, /media.
QStringList MountRoots();

// The executable's folder when it holds the disc; else the one folder
// directly below the mount roots that holds it; the empty text when none
// or several do (the caller then asks).
QString FindDisc(const QString& executableFolder, const QStringList& mountRoots);

}  // namespace korimax
