#pragma once

namespace Platform {

// Puts the process's X error handlers in place: errors and the server's end
// on the platform layer's own connections end only their own work (see
// XConnection), and the server going from under SDL's connection, the game's
// window, ends the program at once with status 1. SDL swaps the error handler
// on its own thread while it makes windows and contexts: called on that
// thread, as the window is made, before the game's threads start. Called
// again after each start of SDL's video: its end puts back the handler it
// found at its start, which a restart in the same process would leave in
// place of ours, and Xlib's default would end the program on an error it
// expects on its own connections.
void HandleXErrors();

} // namespace Platform
