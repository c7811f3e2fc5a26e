// The settings store in memory exactly when no session bus answers and the user chose none.
#include "platform/settings_backend.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"

namespace {

// A socket that listens at `path` while it lives.
class listening_socket {
 public:
  explicit listening_socket(const std::filesystem::path& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ok_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 4) == 0;
  }
  ~listening_socket() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

TEST(SettingsBackend, MemoryOnlyWithoutAReachableBusAndWithoutTheUsersChoice) {
  qn_test::scoped_env env({"GSETTINGS_BACKEND", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"});
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path empty = tmp.path() / "empty";
  const std::filesystem::path runtime = tmp.path() / "run";
  std::filesystem::create_directories(empty);
  std::filesystem::create_directories(runtime);
  const listening_socket bus(runtime / "bus");
  ASSERT_TRUE(bus.ok());
  const std::string socket = "unix:path=" + (runtime / "bus").string();
  const struct {
    const char* name;
    const char* chosen;   // GSETTINGS_BACKEND before, null: unset
    std::string address;  // empty: unset
    std::filesystem::path runtime;
    const char* expected;  // GSETTINGS_BACKEND after, null: unset
  } cases[] = {
      {"no bus anywhere", nullptr, "", empty, "memory"},
      {"the default socket answers", nullptr, "", runtime, nullptr},
      {"the named socket answers", nullptr, socket, empty, nullptr},
      {"the second entry answers", nullptr, "unix:path=/nonexistent/bus;" + socket, empty, nullptr},
      {"the named socket is gone", nullptr, "unix:path=" + (empty / "bus").string(), runtime, "memory"},
      {"another transport", nullptr, "tcp:host=localhost,port=1", empty, nullptr},
      {"the user's choice stays", "dconf", "", empty, "dconf"},
  };
  for (const auto& c : cases) {
    c.chosen ? setenv("GSETTINGS_BACKEND", c.chosen, 1) : unsetenv("GSETTINGS_BACKEND");
    c.address.empty() ? unsetenv("DBUS_SESSION_BUS_ADDRESS") : setenv("DBUS_SESSION_BUS_ADDRESS", c.address.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
    platform::choose_settings_backend();
    const char* after = std::getenv("GSETTINGS_BACKEND");
    EXPECT_EQ(after ? std::string(after) : "(unset)", c.expected ? c.expected : "(unset)") << c.name;
  }
}

}  // namespace
