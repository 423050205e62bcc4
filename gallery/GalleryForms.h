// The gallery's windows for the registry: frmWALL, frmIDOL, frmWALL1 and
// frmIDOL_ALL.
#pragma once

namespace korimax {

class FormRegistry;

void RegisterGalleryForms(FormRegistry& registry);

}  // namespace korimax
