#include "gallery/GalleryForms.h"

#include "gallery/GalleryCommon.h"
#include "gallery/frmIDOL.h"
#include "gallery/frmIDOL_ALL.h"
#include "gallery/frmWALL.h"
#include "gallery/frmWALL1.h"
#include "menu/FormRegistry.h"
#include "services/DiscServices.h"

#include <cstdlib>

namespace korimax {

void OpenGuarded(Host& host, bool& isBusy, const QString& relative) {
  if (isBusy) return;
  isBusy = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{isBusy};
  OpenDocument(host, relative);
}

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
