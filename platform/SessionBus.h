#pragma once

#include <string>

namespace Platform {

// SDL's video reaches the session bus through libdbus, which starts a bus of
// its own when it knows of none ("autolaunch": dbus-launch and a dbus-daemon
// left running after the program ends, a file under ~/.dbus). libdbus looks
// in $XDG_RUNTIME_DIR/bus only for a socket of the user's own, not one
// reached through a link, where sd-bus takes any: so when no address is
// given, the process is given one, that bus when there is a socket there,
// else "disabled:", which libdbus cannot open and so starts nothing. Called
// before SDL's video first starts, before other threads read the
// environment; later calls do nothing.
void KeepSessionBusUnlaunched();

// The address given when none is: the environment as it is now.
std::string UnlaunchedSessionAddress();

// Whether the environment gives a session bus: an address, or a socket in
// the runtime folder. The address given for neither, or an empty one,
// gives none.
bool SessionBusGiven();

} // namespace Platform
