#include "tools/mkdisc/Parts.h"

namespace korimax::mkdisc {

// The reading room adds its writers' folders here.
void MakeBookPictures(const QDir&) {}

}  // namespace korimax::mkdisc
