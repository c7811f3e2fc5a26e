// Single instance over a Unix socket. The receiver talks to a sender only when the kernel says it is the
// same user (SO_PEERCRED); that is the boundary. For a command line it also wants the same program file
// (/proc/<pid>/exe), but that is a convenience against mix-ups, not a protection: a process of the same
// user can exec the genuine program after connecting, and can do whatever the program could anyway. So
// the text is treated as an untrusted command line: capped, length first, and only its documented options
// are handed on. Connections are served side by side, each within a total deadline, so a peer that
// trickles its bytes cannot hold up the next. A finder asks first whether the copy takes lines now.
#include "configurator/services/single_instance_helper.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "configurator/services/command_line_options_parser.h"
#include "platform/named_lock.h"
#include "platform/program_path.h"
#include "platform/temp_folder.h"
#include "platform/text_conversion.h"

namespace fs = std::filesystem;

namespace {

constexpr int kIoTimeoutMs = 5000;
// The whole exchange of one connection; a genuine sender writes its line at once.
constexpr auto kConnectionDeadline = std::chrono::seconds(3);
// Connections served at the same time; more wait in the listen queue.
constexpr std::size_t kMaxConnections = 16;
// Sent in place of a line's length: asks whether the copy takes command lines now (answer 1) or not (0).
constexpr std::uint32_t kQuery = 0xFFFFFFFFu;

// The documented options of a received command line, rebuilt: "-l=<number>" and "-f=\"<file>\"". The
// file is opened later like any file the user names; a name with a quote or a control character
// cannot be handed on faithfully and is dropped.
std::wstring DocumentedOptions(const std::wstring& line) {
  CCommandLineOptionsParser options;
  options.Parse(line, true);
  std::wstring result;
  const std::wstring language = options.GetValue(L"language");
  if (!language.empty() && language.size() <= 9 && language.find_first_not_of(L"0123456789") == std::wstring::npos)
    result = L"-l=" + language;
  const std::wstring file = options.GetConfigFile();
  const bool plain = std::none_of(file.begin(), file.end(), [](wchar_t ch) { return ch == L'"' || ch < L' '; });
  if (!file.empty() && plain) result += (result.empty() ? L"" : L" ") + (L"-f=\"" + file + L"\"");
  return result;
}

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char byte : text) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

// The user's runtime folder when it is a private folder of the user's, else the per-user temporary one.
fs::path RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    struct stat info {};
    if (lstat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0)
      return fs::path(runtime);
  }
  return platform::user_temp_folder();
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int Connect(const std::string& path) {
  sockaddr_un address{};
  if (!MakeAddress(path, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool WaitFor(int fd, short events) {
  pollfd entry{fd, events, 0};
  int rc;
  do {
    rc = poll(&entry, 1, kIoTimeoutMs);
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    if (!WaitFor(fd, POLLOUT)) return false;
    const ssize_t count = send(fd, data, size, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool ReadAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    if (!WaitFor(fd, POLLIN)) return false;
    const ssize_t count = recv(fd, data, size, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool PeerOf(int connection, ucred& peer) {
  socklen_t size = sizeof(peer);
  return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
}

std::string ProgramOf(pid_t pid) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  return ec ? std::string() : exe.string();
}

}  // namespace

CSingleInstanceHelper::CSingleInstanceHelper() : CSingleInstanceHelper(platform::program_path()) {}

CSingleInstanceHelper::CSingleInstanceHelper(const fs::path& programFile) {
  std::error_code ec;
  const fs::path program = fs::canonical(programFile, ec);
  if (ec || program.empty()) return;
  m_programPath = program.string();
  const fs::path folder = RuntimeFolder();
  if (folder.empty()) return;
  char name[64];
  std::snprintf(name, sizeof(name), "qn-instance-%016llx", static_cast<unsigned long long>(Fnv1a(m_programPath)));
  m_socketPath = (folder / name).string();
}

CSingleInstanceHelper::~CSingleInstanceHelper() { StopListening(); }

bool CSingleInstanceHelper::FindRunningInstance() const {
  const int fd = Connect(m_socketPath);
  if (fd < 0) return false;
  char answer = 0;
  const bool answered = WriteAll(fd, reinterpret_cast<const char*>(&kQuery), sizeof(kQuery)) && ReadAll(fd, &answer, 1);
  close(fd);
  return answered && answer == 1;
}

bool CSingleInstanceHelper::IsListening() const {
  const int fd = Connect(m_socketPath);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool CSingleInstanceHelper::SendCommandLine(const std::wstring& commandLine) const {
  const std::string text = ToNarrow(commandLine);
  if (text.size() > kMaxCommandLine) return false;
  const int fd = Connect(m_socketPath);
  if (fd < 0) return false;
  const auto length = static_cast<std::uint32_t>(text.size());
  char answer = 0;
  const bool sent = WriteAll(fd, reinterpret_cast<const char*>(&length), sizeof(length)) &&
                    WriteAll(fd, text.data(), text.size()) && ReadAll(fd, &answer, 1);
  close(fd);
  return sent && answer == 1;
}

bool CSingleInstanceHelper::StartListening(std::function<void(const std::wstring&)> onCommandLine) {
  if (m_listener >= 0 || m_socketPath.empty()) return false;
  sockaddr_un address{};
  if (!MakeAddress(m_socketPath, address)) return false;

  // Two copies starting at once must not both remove a stale socket and listen.
  platform::named_lock lock("qnlab-instance-" + fs::path(m_socketPath).stem().string());
  if (!lock.wait(kIoTimeoutMs)) return false;
  if (IsListening()) {
    lock.release();
    return false;
  }
  unlink(m_socketPath.c_str());  // left behind by a copy that did not end cleanly
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const mode_t oldMask = umask(0177);
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  umask(oldMask);
  const bool listening = bound && listen(fd, 8) == 0 && pipe2(m_wakeup, O_CLOEXEC) == 0;
  lock.release();
  if (!listening) {
    if (fd >= 0) close(fd);
    if (bound) unlink(m_socketPath.c_str());
    return false;
  }
  m_listener = fd;
  m_onCommandLine = std::move(onCommandLine);
  m_thread = std::thread(&CSingleInstanceHelper::Serve, this);
  return true;
}

void CSingleInstanceHelper::StopListening() {
  if (m_listener < 0) return;
  const char wake = 0;
  (void)!write(m_wakeup[1], &wake, 1);
  if (m_thread.joinable()) m_thread.join();
  close(m_listener);
  close(m_wakeup[0]);
  close(m_wakeup[1]);
  m_listener = -1;
  m_wakeup[0] = m_wakeup[1] = -1;
  unlink(m_socketPath.c_str());
}

namespace {

// One accepted connection: the length (or the query), then the text, then one answer byte.
struct Connection {
  int fd = -1;
  bool sameProgram = false;
  std::chrono::steady_clock::time_point deadline;
  std::uint32_t length = 0;
  std::size_t lengthRead = 0;
  std::string text;
  std::size_t textRead = 0;
  bool tooLong = false;

  // False when the connection is done with (ended, failed, a query, or too long a text); true while it waits.
  bool Receive(std::size_t limit) {
    for (;;) {
      char* into = lengthRead < sizeof(length) ? reinterpret_cast<char*>(&length) + lengthRead : text.data() + textRead;
      const std::size_t want = lengthRead < sizeof(length) ? sizeof(length) - lengthRead : text.size() - textRead;
      if (want == 0) return false;
      const ssize_t count = recv(fd, into, want, MSG_DONTWAIT);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
      if (count == 0) return false;
      if (lengthRead < sizeof(length)) {
        lengthRead += static_cast<std::size_t>(count);
        if (lengthRead == sizeof(length)) {
          if (IsQuery()) return false;
          tooLong = length > limit;
          if (tooLong) return false;
          text.assign(length, '\0');
        }
      } else {
        textRead += static_cast<std::size_t>(count);
      }
    }
  }
  bool IsQuery() const { return lengthRead == sizeof(length) && length == kQuery; }
  bool Complete() const { return lengthRead == sizeof(length) && !IsQuery() && !tooLong && textRead == text.size(); }
};

}  // namespace

void CSingleInstanceHelper::Serve() {
  std::vector<Connection> connections;
  const auto closeAll = [&] {
    for (const Connection& c : connections) close(c.fd);
  };
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    int timeout = -1;
    std::vector<pollfd> entries{{m_wakeup[0], POLLIN, 0}};
    if (connections.size() < kMaxConnections) entries.push_back({m_listener, POLLIN, 0});
    for (const Connection& c : connections) {
      entries.push_back({c.fd, POLLIN, 0});
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count();
      timeout = timeout < 0 ? static_cast<int>(std::max<long long>(left, 0))
                            : std::min(timeout, static_cast<int>(std::max<long long>(left, 0)));
    }
    if (poll(entries.data(), entries.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      closeAll();
      return;
    }
    if (entries[0].revents != 0) {
      closeAll();
      return;
    }
    std::vector<std::wstring> received;
    for (auto it = connections.begin(); it != connections.end();) {
      bool keep = std::chrono::steady_clock::now() < it->deadline && it->Receive(kMaxCommandLine);
      const bool available = m_available;
      if (it->IsQuery()) {
        // Any process of the user may ask; only this program's copies hand over lines.
        const char answer = available ? 1 : 0;
        WriteAll(it->fd, &answer, 1);
        keep = false;
      } else if (it->Complete() && it->sameProgram) {
        const char answer = available ? 1 : 0;
        WriteAll(it->fd, &answer, 1);
        if (available) received.push_back(DocumentedOptions(ToWide(it->text)));
        keep = false;
      } else if (it->Complete()) {
        keep = false;  // another program file: closed without an answer
      }
      if (keep) {
        ++it;
      } else {
        close(it->fd);
        it = connections.erase(it);
      }
    }
    if (entries.size() > 1 && entries[1].fd == m_listener && (entries[1].revents & POLLIN) != 0) {
      const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      // A bare connect (IsListening) sends nothing and is closed at its end or deadline.
      ucred peer{};
      if (fd >= 0 && PeerOf(fd, peer) && peer.uid == getuid()) {
        Connection c;
        c.fd = fd;
        c.sameProgram = ProgramOf(peer.pid) == m_programPath;
        c.deadline = std::chrono::steady_clock::now() + kConnectionDeadline;
        connections.push_back(std::move(c));
      } else if (fd >= 0) {
        close(fd);
      }
    }
    for (const std::wstring& line : received) {
      if (m_onCommandLine) m_onCommandLine(line);
    }
  }
}
