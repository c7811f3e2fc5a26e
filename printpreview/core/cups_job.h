// Handing a finished PDF document to a CUPS queue as one job. Every step with the server is bounded in
// time (connection and each request), so a server that is missing or does not answer ends in an error,
// never in a wait without end.
#pragma once

#include <string>
#include <string_view>

namespace vubra {

// Seconds the hand-over waits for the server to accept the connection and to answer each request.
inline constexpr int kCupsConnectSeconds = 10;
inline constexpr int kCupsRequestSeconds = 30;

// Prints `pdf` on `queue` (empty: the default destination) under the job name `title`, on the server
// libcups names (CUPS_SERVER, client.conf, the local socket). False with a message in `error` when no
// server is reachable, the queue is unknown or refuses the job.
bool PrintPdfOnQueue(const std::string& queue, const std::string& title, std::string_view pdf, std::string& error);

}  // namespace vubra
