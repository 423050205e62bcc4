// The registry over one factory per window kind.
#pragma once

#include "forms/Forms.h"
#include "forms/MouseCapture.h"
#include "forms/WindowPlacement.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace korimax {

class FormRegistry : public Forms {
 public:
  using Factory = std::function<Form*(Context&)>;

  FormRegistry(Host& host, ProgramState& state);
  ~FormRegistry() override;

  void Register(FormKind kind, Factory factory);
  Context& context() { return context_; }

  Form& Get(FormKind kind) override;
  bool IsLoaded(FormKind kind) const override;
  void Unload(FormKind kind) override;

 private:
  MouseCapture capture_;
  WindowFrame frame_;
  Context context_;
  std::map<FormKind, Factory> factories_;
  std::map<FormKind, QPointer<Form>> loaded_;
  // Unloaded windows whose deletion waits for their running handlers.
  std::vector<QPointer<Form>> unloaded_;
};

}  // namespace korimax
