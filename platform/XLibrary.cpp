/*
 * Opens libX11.so.6 through SDL's object loader and looks up each call by name. A call the library
 * lacks stays null, and so does every call when the library cannot be opened.
 */
#include "platform/XLibrary.h"

#include <SDL.h>

namespace Platform {

// handle is set in the initializer list before the body runs, so each Find sees it.
XLibrary::XLibrary() : handle(SDL_LoadObject("libX11.so.6"))
{
    Find(openDisplay, "XOpenDisplay");
    Find(closeDisplay, "XCloseDisplay");
    Find(connectionNumber, "XConnectionNumber");
    Find(defaultRootWindow, "XDefaultRootWindow");
    Find(createSimpleWindow, "XCreateSimpleWindow");
    Find(internAtom, "XInternAtom");
    Find(selectInput, "XSelectInput");
    Find(changeProperty, "XChangeProperty");
    Find(setSelectionOwner, "XSetSelectionOwner");
    Find(getSelectionOwner, "XGetSelectionOwner");
    Find(sendEvent, "XSendEvent");
    Find(pending, "XPending");
    Find(nextEvent, "XNextEvent");
    Find(checkIfEvent, "XCheckIfEvent");
    Find(flush, "XFlush");
    Find(maxRequestSize, "XMaxRequestSize");
    Find(setErrorHandler, "XSetErrorHandler");
    Find(setIOErrorHandler, "XSetIOErrorHandler");
    Find(setIOErrorExitHandler, "XSetIOErrorExitHandler");
}

XLibrary::~XLibrary()
{
    if (handle) {
        SDL_UnloadObject(handle);
    }
}

template <typename Call> void XLibrary::Find(Call& call, const char* name)
{
    // Casts SDL's untyped address to the member's exact function-pointer type.
    call = handle ? reinterpret_cast<Call>(SDL_LoadFunction(handle, name)) : nullptr;
}

bool XLibrary::Complete() const
{
    // One missing call makes this false. HandleXErrors and XConnection check it before making any
    // call.
    return openDisplay && closeDisplay && connectionNumber && defaultRootWindow && createSimpleWindow &&
           internAtom && selectInput && changeProperty && setSelectionOwner && getSelectionOwner && sendEvent &&
           pending && nextEvent && checkIfEvent && flush && maxRequestSize && setErrorHandler && setIOErrorHandler &&
           setIOErrorExitHandler;
}

} // namespace Platform
