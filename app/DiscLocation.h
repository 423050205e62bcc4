// Where the disc is on the host: beside the executable, among the mounted
// media, or the folder or CD image the reader picks; and what a path given
// as the disc stands for.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korimax {

// True when the folder holds MENU\TOP.bmp, names matched without regard to case.
bool HoldsDisc(const QString& folder);

// The folders in and below which media are mounted for this user:
// /media/<user>, /run/media/<user>, /media, /mnt.
QStringList MountRoots();

// The executable's folder when it holds the disc; else the one mount root,
// or folder directly below one, that holds it; the empty text when none or
// several do (the caller then asks).
QString FindDisc(const QString& executableFolder, const QStringList& mountRoots);

// What a path given as the disc stands for: a folder is the disc's folder,
// any other existing file is taken as a CD image.
enum class DiscKind { Missing, Folder, Image };
DiscKind KindOf(const QString& path);

// The endings of CD image files the folder chooser offers (.iso, .cue, .bin,
// .img, .ccd, .mds, .mdf, .nrg, .chd, in either case), as name filters.
QStringList ImageNameFilters();

// What the chooser does with the entry the reader takes: a folder that holds
// the disc, or an image file, is the answer; another folder is opened.
enum class ChooserStep { Accept, Enter, Refuse };
ChooserStep StepFor(const QString& path);

// The sample disc that comes with the program: installed beside it
// (<prefix>/share/korimax-menu/sample-disc for a program in <prefix>/bin), or
// the one the build made (buildSample); the empty text when neither holds it.
QString SampleDiscFolder(const QString& executableFolder, const QString& buildSample);

// The folder of the running program (from /proc/self/exe, so it is known
// before the toolkit starts).
QString ExecutableFolder();

// The folder below which the copies of images' files are kept:
// $XDG_CACHE_HOME/korimax-menu (by default ~/.cache/korimax-menu).
QString ImageCacheRoot();

// What the reader is told of a folder that does not hold the disc.
QString NotDiscText(const QString& folder);

// Asks for the disc folder until the reader picks one that holds the disc,
// or a CD image file (its absolute path), or cancels (the empty text). A non-empty first folder
// counts as the first pick. ask(start) shows the chooser opened at start and
// gives the folder picked or the empty text; tell shows a message.
using AskFolder = std::function<QString(const QString& start)>;
using TellReader = std::function<void(const QString& message)>;
QString ChooseDiscFolder(const QString& first, const AskFolder& ask, const TellReader& tell);

// ChooseDiscFolder with a file dialog that takes a disc folder or an image
// file, and a message box.
QString AskForDiscFolder(const QString& first);

}  // namespace korimax
