// Whether a print job can go anywhere: a print server that answers and has at least one printer. Asked
// before a job is handed on, so that the user hears why nothing printed instead of the job vanishing.
#pragma once

#include <string>

namespace platform {

// Seconds the question waits for the server to accept the connection and to answer.
inline constexpr int kPrintServerSeconds = 5;

// True when the print server that libcups names (CUPS_SERVER, client.conf, the local socket) answers and
// has a printer; otherwise false with the reason, in one sentence, in `reason`.
bool printer_ready(std::string& reason);

}  // namespace platform
