#pragma once

namespace velmora {

/// SIGTERM (a logout, a shutdown, a service manager), SIGINT (Control+C in a terminal) and
/// SIGHUP (the terminal it was started from closing) start
/// the same quit as the menu's: every window is closed as by its own close, and the event loop
/// ends, so the program's end runs and waits for the writes still queued. Call after the
/// application object exists; a later call (a test that put other handlers in place meanwhile)
/// puts these back.
void quitOnTerminationSignals();

} // namespace velmora
