// The catalog's windows for the registry: frmSOFT_TRIAL, frmSOFT_SHARE2,
// frmSOFT_SHARE3 and frmHANYOU.
#pragma once

namespace korimax {

class FormRegistry;

void RegisterCatalogForms(FormRegistry& registry);

}  // namespace korimax
