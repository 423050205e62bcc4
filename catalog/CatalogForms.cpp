#include "catalog/CatalogForms.h"

#include "catalog/frmSOFT.h"
#include "forms/FormRegistry.h"

namespace korimax {

void RegisterCatalogForms(FormRegistry& registry) {
  registry.Register(FormKind::SoftTrial, [](Context& c) -> Form* { return new frmSOFT_TRIAL(c); });
  registry.Register(FormKind::SoftShare2, [](Context& c) -> Form* { return new frmSOFT_SHARE2(c); });
  registry.Register(FormKind::SoftShare3, [](Context& c) -> Form* { return new frmSOFT_SHARE3(c); });
  registry.Register(FormKind::Hanyou, [](Context& c) -> Form* { return new frmHANYOU(c); });
}

}  // namespace korimax
