#include "catalog/CatalogForms.h"

#include "catalog/frmSOFT.h"
#include "forms/FormRegistry.h"

namespace korimax {

void RegisterCatalogForms(FormRegistry& registry) {
  registry.Register(FormKind::HighList, [](Context& c) -> Form* { return new frmSOFT_TRIAL(c); });
  registry.Register(FormKind::FreeList, [](Context& c) -> Form* { return new frmSOFT_SHARE2(c); });
  registry.Register(FormKind::ShareList, [](Context& c) -> Form* { return new frmSOFT_SHARE3(c); });
  registry.Register(FormKind::GeneralList, [](Context& c) -> Form* { return new frmHANYOU(c); });
}

}  // namespace korimax
