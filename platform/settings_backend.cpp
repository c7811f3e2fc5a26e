/*
 * Probes the session bus by connecting a stream socket and closing it at once, with nothing sent.
 * choose_settings_backend hands the address from the environment to session_bus_reachable, which
 * splits it into entries, takes their values with entry_value and tries them with connects. The
 * choice is left in the process environment, so it reaches only code that reads the variable
 * afterwards.
 */
#include "platform/settings_backend.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {
namespace {

// Connects to a local socket: a file path, or an abstract name (a leading zero byte).
bool connects(const std::string& name, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  // The strict bound leaves a zero byte after the name: with the 108 bytes Linux gives sun_path, a
  // path may have 107 bytes, an abstract name 106.
  if (name.empty() || name.size() + offset >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path + offset, name.data(), name.size());
  const int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_fd < 0) return false;
  // An abstract name is every byte the length covers, so passing the whole structure would count
  // its trailing zeros and name another socket.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
  const bool connected = connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(socket_fd);
  return connected;
}

// The value of `key` in one address entry "transport:key=value,key=value".
std::string entry_value(std::string_view entry, std::string_view key) {
  const std::size_t colon = entry.find(':');
  if (colon == std::string_view::npos) return {};
  std::string_view rest = entry.substr(colon + 1);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view pair = rest.substr(0, comma);
    // The size test keeps the index in range, and the '=' keeps key "path" from matching
    // "paths=/a".
    if (pair.size() > key.size() && pair.substr(0, key.size()) == key && pair[key.size()] == '=')
      return std::string(pair.substr(key.size() + 1));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return {};
}

}  // namespace

bool session_bus_reachable(const char* address) {
  if (address == nullptr || *address == 0) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && *runtime != 0 && connects(std::string(runtime) + "/bus", false);
  }
  // Entries are tried in order, as the bus library does.
  std::string_view rest(address);
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(';');
    const std::string_view entry = rest.substr(0, semicolon);
    if (entry.substr(0, 5) == "unix:") {
      const std::string path = entry_value(entry, "path");
      const std::string abstract = entry_value(entry, "abstract");
      if ((!path.empty() && connects(path, false)) || (!abstract.empty() && connects(abstract, true))) return true;
    } else if (!entry.empty()) {
      return true;
    }
    if (semicolon == std::string_view::npos) break;
    rest = rest.substr(semicolon + 1);
  }
  return false;
}

void choose_settings_backend() {
  const char* chosen = std::getenv("GSETTINGS_BACKEND");
  if (chosen != nullptr && *chosen != 0) return;
  // Overwriting matters: the variable may be set but empty here, and setenv with 0 would leave it
  // so.
  if (!session_bus_reachable(std::getenv("DBUS_SESSION_BUS_ADDRESS"))) setenv("GSETTINGS_BACKEND", "memory", 1);
}

}  // namespace platform
