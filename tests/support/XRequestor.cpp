#include "support/XRequestor.h"

#include "support/Eventually.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>

XRequestor::XRequestor(const std::string& name)
    : display(XOpenDisplay(name.c_str())),
      window(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)), property(Atom("PASTED"))
{
    XSelectInput(display, window, PropertyChangeMask);
}

XRequestor::~XRequestor()
{
    XCloseDisplay(display);
}

::Atom XRequestor::Atom(const char* name) const
{
    return XInternAtom(display, name, False);
}

std::string XRequestor::Name(::Atom atom) const
{
    char* text = XGetAtomName(display, atom);
    std::string name = text ? text : "";
    XFree(text);
    return name;
}

bool XRequestor::Ask(const char* target, ::Atom& answered)
{
    XConvertSelection(display, Atom("CLIPBOARD"), Atom(target), property, window, CurrentTime);
    return Answer(answered);
}

bool XRequestor::Answer(::Atom& answered)
{
    XEvent event;
    if (!Next(SelectionNotify, event))
        return false;
    answered = event.xselection.property;
    return true;
}

::Atom XRequestor::Take(Bytes& bytes)
{
    ::Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                       &data);
    const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
    bytes.assign(data, data + count * unit);
    XFree(data);
    return type;
}

bool XRequestor::ReadPieces(Bytes& whole, size_t& largest, std::chrono::milliseconds pause)
{
    for (;;) {
        XEvent event;
        if (!Next(PropertyNotify, event, PropertyNewValue))
            return false;
        std::this_thread::sleep_for(pause);
        Bytes piece;
        Take(piece);
        if (piece.empty())
            return true;
        largest = std::max(largest, piece.size());
        whole.insert(whole.end(), piece.begin(), piece.end());
    }
}

XRequestor::Bytes XRequestor::Paste(const char* target)
{
    ::Atom answered = None;
    Bytes bytes;
    size_t largest = 0;
    if (!Ask(target, answered) || answered == None)
        return bytes;
    if (Take(bytes) == Atom("INCR")) {
        bytes.clear();
        ReadPieces(bytes, largest);
    }
    return bytes;
}

// The next event of the type (and property state) on this connection,
// within the patience of a loaded machine.
bool XRequestor::Next(int type, XEvent& event, int state)
{
    const auto deadline = std::chrono::steady_clock::now() + kLoadedMachinePatience;
    XFlush(display);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display)) {
            XNextEvent(display, &event);
            if (event.type == type && (state < 0 || event.xproperty.state == state))
                return true;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 100);
    }
    return false;
}
