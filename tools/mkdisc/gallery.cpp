#include "tools/mkdisc/Parts.h"

namespace korimax::mkdisc {

// The picture galleries add their wallpapers and photo sets here.
void MakeGalleryPictures(const QDir&) {}

}  // namespace korimax::mkdisc
