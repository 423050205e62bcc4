// The main menu's window for the registry: frmMAIN.
#pragma once

namespace korimax {

class FormRegistry;

void RegisterMenuForms(FormRegistry& registry);

}  // namespace korimax
