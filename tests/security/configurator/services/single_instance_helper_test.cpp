// Peers of the single-instance socket that are the same user but not well-behaved: one that sends a
// crafted command line, one that trickles its bytes to hold the listener.
#include "configurator/services/single_instance_helper.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "configurator/services/single_instance_support.h"

namespace {

using namespace std::chrono_literals;

using SingleInstancePeers = SingleInstance;

TEST_F(SingleInstancePeers, OnlyTheDocumentedOptionsOfAReceivedLineAreHandedOn) {
  // The peer passes the same-user check and may even be the genuine program (it can exec it after
  // connecting): its text is an untrusted command line all the same.
  CSingleInstanceHelper first;
  Received received;
  ASSERT_TRUE(first.StartListening([&](const std::wstring& line) { received.Add(line); }));
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"--load-plugin=/tmp/evil.so -l=49 -f=\"/data/My Start.xml\" \u00E4", L"-l=49 -f=\"/data/My Start.xml\""},
      {L"-l=1;rm -f=/data/a.xml", L"-f=\"/data/a.xml\""},
      {L"-l=7 -f=\"/data/a\x01\".xml", L"-l=7"},
      {L"nothing documented", L""},
  };
  for (const auto& [sent, handed] : cases) EXPECT_TRUE(first.SendCommandLine(sent));
  const std::vector<std::wstring> lines = received.WaitFor(cases.size());
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i], cases[i].second) << i;
}

TEST_F(SingleInstancePeers, ASlowPeerDoesNotHoldUpTheNextAndIsCutOff) {
  CSingleInstanceHelper first;
  Received received;
  ASSERT_TRUE(first.StartListening([&](const std::wstring& line) { received.Add(line); }));

  // Announces 100 bytes and trickles one every half second.
  const int slow = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, first.GetSocketPath().c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(connect(slow, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  const std::uint32_t length = 100;
  ASSERT_EQ(send(slow, &length, sizeof(length), MSG_NOSIGNAL), static_cast<ssize_t>(sizeof(length)));
  const auto connected = std::chrono::steady_clock::now();
  std::thread trickle([slow] {
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(500ms);
      if (send(slow, "x", 1, MSG_NOSIGNAL) != 1) return;
    }
  });

  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(first.SendCommandLine(L"-l=" + std::to_wstring(i)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  }
  EXPECT_EQ(received.WaitFor(3, 4s).size(), 3u);

  // The listener ends the slow connection at its deadline, long before the peer is done. The end
  // shows as an orderly close, or as a reset when a trickled byte was still unread in the
  // listener's queue at that moment; a timeout here means it was never cut off.
  char byte = 0;
  timeval wait{10, 0};
  setsockopt(slow, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
  const ssize_t got = recv(slow, &byte, 1, 0);
  const int error = got < 0 ? errno : 0;
  EXPECT_TRUE(got == 0 || (got < 0 && error == ECONNRESET)) << got << " " << std::strerror(error);
  EXPECT_LT(std::chrono::steady_clock::now() - connected, 8s);
  shutdown(slow, SHUT_RDWR);
  trickle.join();
  close(slow);
  EXPECT_EQ(received.WaitFor(4, 0s).size(), 3u) << "the slow peer's line was never taken";
}

}  // namespace
