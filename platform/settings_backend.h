// GTK keeps its settings (file dialogs' last folder, sizes) through GSettings, whose desktop store speaks
// to the session bus. Without a bus (a headless or minimal session) every dialog would write warnings to
// standard error; the settings are then kept in memory for the run, unless the user chose a store.
#pragma once

namespace platform {

// Whether the session bus named by `address` (the DBUS_SESSION_BUS_ADDRESS form; null or empty: the
// default socket "bus" in $XDG_RUNTIME_DIR) takes a connection. Transports other than local sockets
// are taken as reachable.
bool session_bus_reachable(const char* address);

// Sets GSETTINGS_BACKEND=memory when it is unset and no session bus is reachable. Call before the toolkit
// starts.
void choose_settings_backend();

}  // namespace platform
