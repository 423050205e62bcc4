// What each subsystem puts on the sample disc. Each function writes its files
// below the disc's root folder and throws std::runtime_error when it cannot.
#pragma once

#include <QDir>

namespace korimax::mkdisc {

// MENU\ (backgrounds, icon) and the material folders the main menu opens.
void MakeMenuPictures(const QDir& disc);
// The software collections.
void MakeCatalogPictures(const QDir& disc);
// WALL\ and IDOL\.
void MakeGalleryPictures(const QDir& disc);
// BOOK\.
void MakeBookPictures(const QDir& disc);

}  // namespace korimax::mkdisc
