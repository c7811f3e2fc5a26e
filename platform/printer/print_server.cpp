#include "platform/printer/print_server.h"

#include <cups/cups.h>

#include <memory>

namespace platform {
namespace {

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};

}  // namespace

bool printer_ready(std::string& reason) {
  // libcups keeps the server it found first; asking again takes CUPS_SERVER and client.conf as they are now.
  cupsSetServer(nullptr);
  const std::string server = cupsServer();
  std::unique_ptr<http_t, HttpClose> http(httpConnect2(server.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                                       1, kPrintServerSeconds * 1000, nullptr));
  if (!http) {
    reason = "No print server answers at " + server + ".";
    return false;
  }
  httpSetTimeout(http.get(), kPrintServerSeconds, nullptr, nullptr);
  cups_dest_t* destinations = nullptr;
  const int count = cupsGetDests2(http.get(), &destinations);
  cupsFreeDests(count, destinations);
  if (count <= 0) {
    reason = "The print server at " + server + " has no printer set up.";
    return false;
  }
  return true;
}

}  // namespace platform
