// The reading room's windows in the window registry.
#pragma once

namespace korimax {

class FormRegistry;

// frmBOOK, frmBOOK_SETUP and frmBOOK_MAIN.
void RegisterReadingForms(FormRegistry& registry);

}  // namespace korimax
