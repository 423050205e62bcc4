#include "gallery/GalleryForms.h"

#include "forms/FormRegistry.h"
#include "gallery/GalleryCommon.h"
#include "gallery/frmIDOL.h"
#include "gallery/frmIDOL_ALL.h"
#include "gallery/frmWALL.h"
#include "gallery/frmWALL1.h"
#include "services/DiscServices.h"

#include <cstdlib>

namespace korimax {

void EndAfterReaderFailure(Host& host) {
  host.desktop.MessageBox(kMsgError, MessageButtons::Ok, MessageIcon::None, QString());
  host.desktop.EndProgram(1);
  std::abort();  // EndProgram never returns
}

void RegisterGalleryForms(FormRegistry& registry) {
  registry.Register(FormKind::Wall, [](Context& c) -> Form* { return new frmWALL(c); });
  registry.Register(FormKind::Idol, [](Context& c) -> Form* { return new frmIDOL(c); });
  registry.Register(FormKind::Wall1, [](Context& c) -> Form* { return new frmWALL1(c); });
  registry.Register(FormKind::IdolAll, [](Context& c) -> Form* { return new frmIDOL_ALL(c); });
}

}  // namespace korimax
