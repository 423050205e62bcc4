#include "forms/FormRegistry.h"

#include "forms/Form.h"
#include "forms/ImageButton.h"
#include "platform/Errors.h"

#include <QString>

#include <utility>

namespace korimax {

FormRegistry::FormRegistry(Host& host, ProgramState& state)
    : context_{host, state, *this, capture_, frame_} {}

FormRegistry::~FormRegistry() {
  capture_.ReleaseCapture();
  for (auto& [kind, form] : loaded_) delete form.data();
  for (auto& form : unloaded_) delete form.data();
}

void FormRegistry::Register(FormKind kind, Factory factory) { factories_[kind] = std::move(factory); }

Form& FormRegistry::Get(FormKind kind) {
  if (auto it = loaded_.find(kind); it != loaded_.end() && it->second) return *it->second;
  auto factory = factories_.find(kind);
  if (factory == factories_.end())
    throw RuntimeError(
        QStringLiteral("window kind %1 is not part of this program").arg(static_cast<int>(kind)));
  Form* form = factory->second(context_);
  loaded_[kind] = form;
  try {
    form->Load();
  } catch (...) {
    loaded_.erase(kind);
    delete form;
    throw;
  }
  return *form;
}

bool FormRegistry::IsLoaded(FormKind kind) const {
  auto it = loaded_.find(kind);
  return it != loaded_.end() && it->second;
}

void FormRegistry::Unload(FormKind kind) {
  auto it = loaded_.find(kind);
  if (it == loaded_.end()) return;
  QPointer<Form> form = it->second;
  loaded_.erase(it);
  if (!form) return;
  // The capture held by one of its buttons ends with the window.
  if (ImageButton* holder = capture_.Holder(); holder && holder->window() == form) capture_.ReleaseCapture();
  form->hide();
  std::erase_if(unloaded_, [](const QPointer<Form>& f) { return f.isNull(); });
  unloaded_.push_back(form);
  form->deletePending_ = true;
  form->DeleteWhenIdle();
}

}  // namespace korimax
