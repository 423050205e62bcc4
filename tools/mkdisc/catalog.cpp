#include "tools/mkdisc/SubsystemPictures.h"

namespace korimax::mkdisc {

// The software subsystem adds the files of its collections here.
void MakeCatalogPictures(const QDir&) {}

}  // namespace korimax::mkdisc
