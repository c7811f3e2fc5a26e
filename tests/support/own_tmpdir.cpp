// Linked into every test program: started by hand or by a debugger (outside CTest, which gives every suite
// a TMPDIR of its own), a test program makes a private temporary folder for its run and removes it at exit,
// so tests neither read a missing TMPDIR nor write into the shared /tmp.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class own_tmpdir {
 public:
  own_tmpdir() {
    const char* given = std::getenv("TMPDIR");
    if (given != nullptr && given[0] == '/') return;
    std::string pattern = "/tmp/qntest-run-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    setenv("TMPDIR", path_.c_str(), 1);
  }
  ~own_tmpdir() {
    if (path_.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  own_tmpdir(const own_tmpdir&) = delete;
  own_tmpdir& operator=(const own_tmpdir&) = delete;

 private:
  std::string path_;
};

const own_tmpdir the_run_folder;

}  // namespace
