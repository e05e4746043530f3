#pragma once

namespace Platform {

// SDL's video reaches the session bus through libdbus, which starts a bus of
// its own when none is known ("autolaunch": dbus-launch, a dbus-daemon left
// running after the program ends, a file under ~/.dbus). Where no session
// bus is known (no address given, none at $XDG_RUNTIME_DIR/bus) the process
// is given the address "disabled:", which libdbus cannot open and so starts
// nothing; a bus at $XDG_RUNTIME_DIR/bus is left for libdbus and sd-bus to
// find. Called before the first start of SDL's video, before other threads
// read the environment; later calls do nothing.
void KeepSessionBusUnlaunched();

} // namespace Platform
