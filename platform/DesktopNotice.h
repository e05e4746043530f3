#pragma once

#include <string>

namespace Platform {

// Says on standard error what of the desktop could not be reached: each
// line once in the process's life, however often it is met again (a bus
// that is not there stays away for every later window).
void TellUnreached(const std::string& line);

} // namespace Platform
