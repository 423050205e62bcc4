/*
 * Hands the registry a factory that makes a frmMAIN for FormKind::Main.
 */
#include "menu/MenuForms.h"

#include "forms/FormRegistry.h"
#include "menu/frmMAIN.h"

namespace korimax {

void RegisterMenuForms(FormRegistry& registry) {
  registry.Register(FormKind::Main, [](Context& c) -> Form* { return new frmMAIN(c); });
}

}  // namespace korimax
