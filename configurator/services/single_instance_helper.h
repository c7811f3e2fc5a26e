// One configurator per user and installation: the first copy listens on a local socket named after its
// program file; a second copy finds it there, hands over its command line and ends. A first copy with a
// modal dialog open is not found, and a copy of another installation has a socket of its own: the second
// copy then starts by itself.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

class CSingleInstanceHelper {
 public:
  // Longest command line a first copy accepts, in bytes of UTF-8.
  static constexpr std::size_t kMaxCommandLine = 64 * 1024;

  // The copies of this program file meet.
  CSingleInstanceHelper();
  // The copies of the given program file meet (tests listen for the configurator from their own program).
  explicit CSingleInstanceHelper(const std::filesystem::path& program);
  virtual ~CSingleInstanceHelper();
  CSingleInstanceHelper(const CSingleInstanceHelper&) = delete;
  CSingleInstanceHelper& operator=(const CSingleInstanceHelper&) = delete;

  // True when a copy of this program file listens for this user and takes command lines now (it has no
  // modal dialog open).
  bool FindRunningInstance() const;
  // Hands the command line to the running copy; false when there is none or it did not take it.
  bool SendCommandLine(const std::wstring& commandLine) const;
  // The listening copy tells whether it takes command lines: not while a modal dialog is open, when a
  // second copy starts by itself instead. A line that comes meanwhile is not taken.
  void SetAvailable(bool available) { m_available = available; }
  // Becomes the first copy: listens and calls onCommandLine (on a thread of its own) with each command
  // line that a process of the same user and the same program file sends, reduced to its documented
  // options ("-l=<number>", "-f=\"<file>\""; possibly empty). Each connection must deliver its line
  // within a few seconds in all. False when another copy already listens or the socket cannot be made.
  bool StartListening(std::function<void(const std::wstring&)> onCommandLine);
  void StopListening();

  // The socket: in $XDG_RUNTIME_DIR (else the per-user temporary folder), named from the canonical
  // path of the program file, so a second installation has a socket of its own.
  std::string GetSocketPath() const { return m_socketPath; }

 private:
  void Serve();
  // Whether a copy listens at all, available or not.
  bool IsListening() const;

  std::string m_programPath;
  std::string m_socketPath;
  int m_listener = -1;
  int m_wakeup[2] = {-1, -1};
  std::atomic<bool> m_available{true};
  std::thread m_thread;
  std::function<void(const std::wstring&)> m_onCommandLine;
};
