// The window registry and the context every window is handed: the host, the
// program-wide values and the registry. The registry breaks the cycle between
// the main menu and the subsystem windows: the framework names the kinds,
// each window folder registers a factory per kind of its own (app/ calls
// them; a test registers the kinds it needs).
#pragma once

#include "platform/Host.h"
#include "services/ProgramState.h"

namespace korimax {

enum class FormKind {
  Main,             // frmMAIN
  HighList,         // frmSOFT_TRIAL
  FreeList,         // frmSOFT_SHARE2
  ShareList,        // frmSOFT_SHARE3
  GeneralList,      // frmHANYOU
  WallpaperMenu,    // frmWALL
  WallpaperViewer,  // frmWALL1
  PhotoMenu,        // frmIDOL
  PhotoViewer,      // frmIDOL_ALL
  BookMenu,         // frmBOOK
  ReaderSetup,      // frmBOOK_SETUP
  TitleList,        // frmBOOK_MAIN
};

class Form;
class MouseCapture;
struct WindowFrame;

class Forms {
 public:
  virtual ~Forms() = default;
  // The single instance of the kind; when it is not loaded, loads it hidden
  // (its start-up runs here).
  virtual Form& Get(FormKind kind) = 0;
  virtual bool IsLoaded(FormKind kind) const = 0;
  // Hides the window and forgets it at once (a later Get loads it afresh);
  // the object itself is deleted only once no handler of it is running.
  virtual void Unload(FormKind kind) = 0;
};

struct Context {
  Host& host;
  ProgramState& state;
  Forms& forms;
  MouseCapture& capture;
  WindowFrame& frame;
};

}  // namespace korimax
