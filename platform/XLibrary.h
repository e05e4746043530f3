#pragma once

#include <X11/Xlib.h>

// The X library's calls the platform layer's own connections make (the
// clipboard, the screen saver's watch), from the copy SDL itself loaded:
// the game links no X library of its own, and a program on SDL's dummy or a
// Wayland-only driver runs where none is installed.
namespace Platform {

struct XLibrary
{
    XLibrary();
    ~XLibrary();
    XLibrary(const XLibrary&) = delete;
    XLibrary& operator=(const XLibrary&) = delete;

    // False when the library or one of the calls is missing.
    bool Complete() const;

    void* handle = nullptr;
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XConnectionNumber) connectionNumber = nullptr;
    decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype(&XCreateSimpleWindow) createSimpleWindow = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XSelectInput) selectInput = nullptr;
    decltype(&XChangeProperty) changeProperty = nullptr;
    decltype(&XSetSelectionOwner) setSelectionOwner = nullptr;
    decltype(&XGetSelectionOwner) getSelectionOwner = nullptr;
    decltype(&XSendEvent) sendEvent = nullptr;
    decltype(&XPending) pending = nullptr;
    decltype(&XNextEvent) nextEvent = nullptr;
    decltype(&XCheckIfEvent) checkIfEvent = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XMaxRequestSize) maxRequestSize = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XSetIOErrorHandler) setIOErrorHandler = nullptr;
    decltype(&XSetIOErrorExitHandler) setIOErrorExitHandler = nullptr;

  private:
    template <typename Call> void Find(Call& call, const char* name);
};

} // namespace Platform
