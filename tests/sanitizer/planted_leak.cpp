// A program built with the sanitizers that leaks on purpose. "own" drops a block of ours: the leak check must
// report it with the project's suppressions in place. "fontconfig" loads fontconfig's default configuration
// with an XDG config folder long enough that fontconfig loses a text of its own: the suppressions must hide it.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string>

namespace {

void* volatile planted = nullptr;

[[gnu::noinline]] void PlantLeak() {
  planted = std::malloc(4242);
  planted = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "own") {
    PlantLeak();
    return 0;
  }
  if (mode == "fontconfig") {
    // The user includes are missing there, as in a fresh HOME; the folder need not exist.
    setenv("XDG_CONFIG_HOME", ("/nonexistent/" + std::string(120, 'x')).c_str(), 1);
    if (!FcInit()) return 2;
    FcFini();
    return 0;
  }
  return 2;
}
