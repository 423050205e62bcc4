// Where the disc is on the host when the program is started without an
// argument: beside the executable, or among the mounted media; and what a
// path the reader gives stands for (a disc folder or a CD image).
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

// What a path given as the disc stands for: a folder is the disc's folder,
// any other existing file is taken as a CD image.
enum class DiscKind { Missing, Folder, Image };
DiscKind KindOf(const QString& path);

// The endings of CD image files the folder chooser offers (.iso, .cue, .bin,
// in either case), as name filters.
QStringList ImageNameFilters();

// What the chooser does with the entry the reader takes: a folder that holds
// the disc, or an image file, is the answer; another folder is opened.
enum class ChooserStep { Accept, Enter, Refuse };
ChooserStep StepFor(const QString& path);

// The folder below which the copies of images' files are kept:
// $XDG_CACHE_HOME/korimax-menu (by default ~/.cache/korimax-menu).
QString ImageCacheRoot();

}  // namespace korimax
