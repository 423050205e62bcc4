// Linked into every test executable: what CTest sets for a test is also the
// default when the executable is run alone (offscreen windows, a UTF-8
// locale), so each test binary runs by itself from any folder. A value set
// in the environment wins.
#include <cstdlib>

namespace {

__attribute__((constructor)) void RunAloneDefaults() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LC_ALL", "C.UTF-8", 0);
}

}  // namespace
