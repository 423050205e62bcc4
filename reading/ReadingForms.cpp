#include "reading/ReadingForms.h"

#include "forms/FormRegistry.h"
#include "reading/frmBOOK.h"
#include "reading/frmBOOK_MAIN.h"
#include "reading/frmBOOK_SETUP.h"

namespace korimax {

void RegisterReadingForms(FormRegistry& registry) {
  registry.Register(FormKind::BookMenu, [](Context& c) -> Form* { return new frmBOOK(c); });
  registry.Register(FormKind::ReaderSetup, [](Context& c) -> Form* { return new frmBOOK_SETUP(c); });
  registry.Register(FormKind::TitleList, [](Context& c) -> Form* { return new frmBOOK_MAIN(c); });
}

}  // namespace korimax
