#include "platform/XSelection.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <algorithm>

namespace Platform {

namespace {
// A ChangeProperty request's own header, in bytes, left out of each chunk.
constexpr size_t kRequestHeader = 24;

Bool IsOwnPropertyNotify(Display*, XEvent* event, XPointer window)
{
    return event->type == PropertyNotify && event->xproperty.window == *reinterpret_cast<Window*>(window);
}
} // namespace

XSelection::XSelection(const XConnection& connection, Clock::duration stallLimit)
    : connection(connection), x(connection.x), display(connection.Get()), stallLimit(stallLimit),
      window(x.createSimpleWindow(display, x.defaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)),
      chunk(static_cast<size_t>(x.maxRequestSize(display)) * 4 - kRequestHeader),
      clipboard(x.internAtom(display, "CLIPBOARD", False)), targets(x.internAtom(display, "TARGETS", False)),
      timestamp(x.internAtom(display, "TIMESTAMP", False)), incr(x.internAtom(display, "INCR", False)),
      atom(XA_ATOM), integer(XA_INTEGER)
{
    // Its own property changes give the server's time to own the selection
    // by, as the conventions ask in place of CurrentTime.
    x.selectInput(display, window, PropertyChangeMask);
}

bool XSelection::Own(const std::vector<std::pair<std::string, Bytes>>& formats)
{
    offered.clear();
    for (const auto& [target, bytes] : formats) {
        offered.emplace_back(x.internAtom(display, target.c_str(), False), bytes);
    }
    Time now = CurrentTime;
    if (!ServerTime(now)) {
        owned = false;
        return false;
    }
    x.setSelectionOwner(display, clipboard, window, now);
    owned = x.getSelectionOwner(display, clipboard) == window;
    ownedSince = now;
    return owned;
}

// A zero-length append to the window's own property: the notice of it
// carries the server's time. Waited for without Xlib's blocking wait, which
// would spin for ever once the server is gone.
bool XSelection::ServerTime(Time& time)
{
    x.changeProperty(display, window, timestamp, atom, 32, PropModeAppend, nullptr, 0);
    XEvent event;
    while (!x.checkIfEvent(display, &event, IsOwnPropertyNotify, reinterpret_cast<XPointer>(&window))) {
        pollfd readable{connection.Descriptor(), POLLIN, 0};
        if (readable.fd < 0) {
            return false;
        }
        poll(&readable, 1, -1);
    }
    time = event.xproperty.time;
    return true;
}

void XSelection::Handle(const XEvent& event)
{
    switch (event.type) {
    case SelectionRequest:
        Answer(event.xselectionrequest);
        break;
    case SelectionClear:
        // The notice of a take may be read after a newer ownership of ours,
        // the take being older: only the server knows who owns it now.
        if (event.xselectionclear.selection == clipboard) {
            owned = x.getSelectionOwner(display, clipboard) == window;
        }
        break;
    case PropertyNotify:
        if (event.xproperty.state == PropertyDelete) {
            const Key key{event.xproperty.window, event.xproperty.atom};
            if (transfers.count(key)) {
                SendChunk(key);
            }
        }
        break;
    case DestroyNotify:
        Forget(event.xdestroywindow.window);
        break;
    default:
        break;
    }
}

void XSelection::Answer(const XSelectionRequestEvent& request)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    // A requestor from before the conventions names no property: the target
    // stands for it.
    const Atom property = request.property == None ? request.target : request.property;
    const bool current = request.time == CurrentTime || request.time >= ownedSince;
    // A transfer into the same property is over: its requestor has given it
    // up, or the window is a new client's that the server gave a gone one's
    // id, and its deletes are no reads of the old pieces.
    transfers.erase({request.requestor, property});
    if (owned && current && request.selection == clipboard && Give(request.requestor, request.target, property)) {
        reply.xselection.property = property;
    }
    x.sendEvent(display, request.requestor, False, NoEventMask, &reply);
}

bool XSelection::Give(Window requestor, Atom target, Atom property)
{
    if (target == targets) {
        std::vector<Atom> list{targets, timestamp};
        for (const auto& format : offered) {
            list.push_back(format.first);
        }
        x.changeProperty(display, requestor, property, atom, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
        return true;
    }
    if (target == timestamp) {
        const long time = static_cast<long>(ownedSince);
        x.changeProperty(display, requestor, property, integer, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    const auto format = std::find_if(offered.begin(), offered.end(),
                                     [target](const auto& offer) { return offer.first == target; });
    if (format == offered.end()) {
        return false;
    }
    const Bytes& bytes = format->second;
    if (bytes->size() <= chunk) {
        x.changeProperty(display, requestor, property, target, 8, PropModeReplace, bytes->data(),
                         static_cast<int>(bytes->size()));
    } else {
        StartTransfer(requestor, property, target, bytes);
    }
    return true;
}

// INCR: the size first; each time the requestor deletes the property the
// next chunk, and an empty one to end.
void XSelection::StartTransfer(Window requestor, Atom property, Atom type, const Bytes& bytes)
{
    x.selectInput(display, requestor, PropertyChangeMask | StructureNotifyMask);
    const long size = static_cast<long>(bytes->size());
    x.changeProperty(display, requestor, property, incr, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*>(&size), 1);
    transfers[{requestor, property}] = Transfer{type, bytes, 0, Clock::now() + stallLimit};
}

void XSelection::SendChunk(const Key& key)
{
    Transfer& transfer = transfers.at(key);
    const size_t count = std::min(chunk, transfer.bytes->size() - transfer.sent);
    x.changeProperty(display, key.first, key.second, transfer.type, 8, PropModeReplace,
                     transfer.bytes->data() + transfer.sent, static_cast<int>(count));
    transfer.sent += count;
    transfer.deadline = Clock::now() + stallLimit;
    if (count == 0) {
        transfers.erase(key);
    }
}

void XSelection::Forget(Window requestor)
{
    for (auto it = transfers.begin(); it != transfers.end();) {
        it = it->first.first == requestor ? transfers.erase(it) : std::next(it);
    }
}

XSelection::Clock::duration XSelection::Expire(Clock::time_point now)
{
    Clock::duration next = Clock::duration(-1);
    for (auto it = transfers.begin(); it != transfers.end();) {
        if (it->second.deadline <= now) {
            it = transfers.erase(it);
            continue;
        }
        const Clock::duration left = it->second.deadline - now;
        next = next < Clock::duration::zero() ? left : std::min(next, left);
        ++it;
    }
    return next;
}

} // namespace Platform
