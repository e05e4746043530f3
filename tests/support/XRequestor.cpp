/*
 * Acts as an X client pasting the clipboard on its own connection and window. Ask, or a request
 * sent by hand, is followed by Answer; Take then reads and deletes the property. For INCR
 * transfers, ReadPieces loops NewValue and then Take. Every wait goes through Next, which drains
 * events until a wanted one and counts property writes in values on the way.
 */
#include "support/XRequestor.h"

#include "support/Eventually.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::string PropertyName()
{
    // The counter is shared by every requestor in the process, so each gets a distinct property
    // such as PASTED_1, then PASTED_2.
    static std::atomic<int> made{0};
    return "PASTED_" + std::to_string(++made);
}
} // namespace

XRequestor::XRequestor(const std::string& name)
    : display(XOpenDisplay(name.c_str())),
      window(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)),
      property(Atom(PropertyName().c_str()))
{
    // PropertyChangeMask delivers the PropertyNotify events that NewValue and the INCR pieces
    // depend on.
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
    // The owner is asked to write the converted data onto this window's own property.
    XConvertSelection(display, Atom("CLIPBOARD"), Atom(target), property, window, CurrentTime);
    return Answer(Atom(target), answered);
}

// An answer names the target and this requestor's property, the target
// (asked with none) or none at all (refused).
bool XRequestor::Answer(::Atom target, ::Atom& answered)
{
    XEvent event;
    const auto ours = [&](const XEvent& e) {
        const ::Atom named = e.xselection.property;
        return e.type == SelectionNotify && e.xselection.target == target &&
               (named == property || named == target || named == None);
    };
    if (!Next(ours, event))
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
    // Reads up to 1<<24 32-bit units at once with delete set, so the deletion itself tells an INCR
    // sender to write the next piece.
    XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                       &data);
    // For format 32, Xlib returns each item as a long, so with 8-byte longs a count of 3 means 24
    // bytes; formats 8 and 16 give 1 and 2 bytes per item.
    const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
    bytes.assign(data, data + count * unit);
    XFree(data);
    return type;
}

bool XRequestor::ReadPieces(Bytes& whole, size_t& largest, std::chrono::milliseconds pause)
{
    for (;;) {
        if (!NewValue())
            return false;
        std::this_thread::sleep_for(pause);
        Bytes piece;
        Take(piece);
        // An empty piece marks the end of an INCR transfer.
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
    // With an INCR type, the first value is only a size announcement, so it is dropped and the
    // pieces are read instead.
    if (Take(bytes) == Atom("INCR")) {
        bytes.clear();
        ReadPieces(bytes, largest);
    }
    return bytes;
}

bool XRequestor::NewValue()
{
    XEvent event;
    return Next([this](const XEvent& e) { return IsNewValue(e); }, event);
}

bool XRequestor::IsNewValue(const XEvent& event) const
{
    return event.type == PropertyNotify && event.xproperty.atom == property &&
           event.xproperty.state == PropertyNewValue;
}

// The next event wanted on this connection, within the patience of a loaded
// machine; the values given to the property are counted on the way.
bool XRequestor::Next(const std::function<bool(const XEvent&)>& wanted, XEvent& event)
{
    const auto deadline = std::chrono::steady_clock::now() + kLoadedMachinePatience;
    XFlush(display);
    // Events that are not wanted are dropped, but new values of the property are still counted.
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display)) {
            XNextEvent(display, &event);
            if (IsNewValue(event))
                ++values;
            if (wanted(event))
                return true;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // Waits at most 100 ms for more data, so the deadline is checked regularly.
        poll(&fd, 1, 100);
    }
    return false;
}
