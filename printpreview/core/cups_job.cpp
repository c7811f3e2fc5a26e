// The CUPS job: one connection with time limits, the destination looked up on it, the document sent.
#include "printpreview/core/cups_job.h"

#include <cups/cups.h>

#include <memory>

namespace vubra {
namespace {

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

std::string LastError() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : "unknown error";
}

}  // namespace

bool PrintPdfOnQueue(const std::string& queue, const std::string& title, std::string_view pdf, std::string& error) {
  const char* server = cupsServer();
  std::unique_ptr<http_t, HttpClose> http(
      httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kCupsConnectSeconds * 1000, nullptr));
  if (!http) {
    error = std::string("Cannot reach the print server ") + server + ".";
    return false;
  }
  // Without a callback a request that sees no answer within the limit fails.
  httpSetTimeout(http.get(), kCupsRequestSeconds, nullptr, nullptr);

  std::unique_ptr<cups_dest_t, DestFree> dest(
      cupsGetNamedDest(http.get(), queue.empty() ? nullptr : queue.c_str(), nullptr));
  if (!dest) {
    // Also where the server went away after the connection: its own words say which.
    error = (queue.empty() ? "No default printer on the print server " + std::string(server)
                           : "No printer \"" + queue + "\" on the print server " + server) +
            " (" + LastError() + ").";
    return false;
  }
  const int job = cupsCreateJob(http.get(), dest->name, title.c_str(), dest->num_options, dest->options);
  if (job <= 0) {
    error = "Printer \"" + std::string(dest->name) + "\" refused the job (" + LastError() + ").";
    return false;
  }
  bool sent = cupsStartDocument(http.get(), dest->name, job, title.c_str(), CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
  // Written in pieces so that a slow server is timed per piece, not for the whole document.
  constexpr std::size_t kPiece = 64 * 1024;
  for (std::size_t at = 0; sent && at < pdf.size(); at += kPiece) {
    const std::string_view piece = pdf.substr(at, kPiece);
    sent = cupsWriteRequestData(http.get(), piece.data(), piece.size()) == HTTP_STATUS_CONTINUE;
  }
  const ipp_status_t finished = cupsFinishDocument(http.get(), dest->name);
  if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
    error = "Printer \"" + std::string(dest->name) + "\" did not take the job (" + LastError() + ").";
    cupsCancelJob2(http.get(), dest->name, job, 0);
    return false;
  }
  return true;
}

}  // namespace vubra
