#include "gallery/GalleryForms.h"

#include "forms/FormRegistry.h"
#include "gallery/frmIDOL.h"
#include "gallery/frmIDOL_ALL.h"
#include "gallery/frmWALL.h"
#include "gallery/frmWALL1.h"
#include "services/DiscServices.h"

#include <cstdlib>

namespace korimax {

void RegisterGalleryForms(FormRegistry& registry) {
  registry.Register(FormKind::WallpaperMenu, [](Context& c) -> Form* { return new frmWALL(c); });
  registry.Register(FormKind::PhotoMenu, [](Context& c) -> Form* { return new frmIDOL(c); });
  registry.Register(FormKind::WallpaperViewer, [](Context& c) -> Form* { return new frmWALL1(c); });
  registry.Register(FormKind::PhotoViewer, [](Context& c) -> Form* { return new frmIDOL_ALL(c); });
}

}  // namespace korimax
