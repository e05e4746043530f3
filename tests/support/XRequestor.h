#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
// After the test framework wherever both are included: the X library's
// macros (None, Bool) would rename its words.
#include <X11/Xlib.h>

// A program pasting from the clipboard on an X connection of its own, one
// step of the conventions at a time, so that a test can stop where a slow
// or vanishing program would. The X server gives a new client the ids of
// one just gone, so a late answer meant for a gone requestor can reach this
// one's window: each requestor pastes into a property of its own name and
// reads only the answers and pieces that name it.
class XRequestor
{
  public:
    using Bytes = std::vector<uint8_t>;

    explicit XRequestor(const std::string& display);
    ~XRequestor();
    XRequestor(const XRequestor&) = delete;
    XRequestor& operator=(const XRequestor&) = delete;

    ::Atom Atom(const char* name) const;
    std::string Name(::Atom atom) const;

    // Asks for the target; false when no answer came, else the property the
    // answer names in answered (None: refused).
    bool Ask(const char* target, ::Atom& answered);
    // The owner's answer to a request for the target sent by hand.
    bool Answer(::Atom target, ::Atom& answered);
    // The property's type and bytes (each item of 32-bit data as a long),
    // deleting it as a reader does.
    ::Atom Take(Bytes& bytes);
    // The rest of an INCR transfer: a piece each time the property is new,
    // each taken after the pause (a slow reader); false when the pieces
    // stopped.
    bool ReadPieces(Bytes& whole, size_t& largest, std::chrono::milliseconds pause = {});
    // The whole of a target as any program gets it, by INCR or not; empty
    // when refused.
    Bytes Paste(const char* target);
    // Until the property has a new value (the next piece); false when none
    // came.
    bool NewValue();

    // How many times the property was given a value: each answer and piece
    // written into it.
    int values = 0;

    Display* display;
    Window window;
    ::Atom property;

  private:
    bool Next(const std::function<bool(const XEvent&)>& wanted, XEvent& event);
    bool IsNewValue(const XEvent& event) const;
};
