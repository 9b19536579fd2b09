// Returns the stand-in platform to its start state: empty registry, default directories,
// environment, clock, version and random seed, no registered modules, mutexes, windows or
// spool jobs, no application task, code page 1252, printer-data functions available, no
// end-process hook, no failing file writes, the default font catalogue and no realised fonts.
// Tests call it so that no state passes from one to the next.
#pragma once

namespace platform {

void resetPlatform();
// What the layers above keep per process beside the platform (values worked out once from
// it): the hook runs at every later resetPlatform. A hook added twice runs once.
void addResetHook(void (*hook)());

} // namespace platform
