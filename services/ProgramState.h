// The values that cross windows. One object, made by the program at start-up
// and handed to every window, so that tests start each case fresh.
#pragma once

#include <QString>

namespace korimax {

struct ProgramState {
  // Set by a menu window just before it shows the window it is meant for;
  // never reset.
  int MenuSelection = 0;
  // Written by the software list windows, read by the installer.
  QString CatalogFolder;
  QString MessageTitle;
  QString SourceFolder;
  QString SelectedFile;
};

}  // namespace korimax
