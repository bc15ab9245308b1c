#pragma once
// A termination request (SIGTERM, SIGINT) ends the program within a second whatever it is
// doing. The frame loop sees the request at its next frame and ends with the usual quit and
// save; when that has not happened within the grace time (a long start, a long frame), a
// watchdog thread ends the process at once with status 128 + the signal. Every save is an
// atomic replace, so that costs at most what was not yet saved, as a kill would.
namespace oak::app {

// Installs the handlers and starts the watchdog (once; later calls do nothing).
void InstallTerminationHandler(double graceSeconds = 0.8);
// Whether a termination was requested.
bool TerminationRequested();
// The program is past its last save: the watchdog stops (joined) and a later request is
// only noted.
void EndTerminationWatchdog();

}  // namespace oak::app
