/*
 * Asks the X selection for image/bmp over and over on its own thread; only an INCR answer is read,
 * piece by piece with a pause.
 */
#include "SlowPaster.h"

#include "support/XRequestor.h"

SlowPaster::SlowPaster(const std::string& display, std::chrono::milliseconds pause)
    : thread(&SlowPaster::Run, this, display, pause)
{
}

SlowPaster::~SlowPaster()
{
    // Run checks stop only between pastes, so join waits out the current one.
    stop = true;
    thread.join();
}

void SlowPaster::Run(const std::string& display, std::chrono::milliseconds pause)
{
    XRequestor paster(display);
    while (!stop) {
        ::Atom answered = None;
        XRequestor::Bytes bytes;
        size_t largest = 0;
        if (paster.Ask("image/bmp", answered) && answered != None && paster.Take(bytes) == paster.Atom("INCR")) {
            bytes.clear();
            paster.ReadPieces(bytes, largest, pause);
            pasted += bytes.size();
        }
    }
}
