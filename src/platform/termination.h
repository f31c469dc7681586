#pragma once
// Ending on SIGTERM, SIGINT or SIGHUP (a desktop logout, `kill`, Ctrl+C). The embedded
// database engine must never see these signals: its own handler starts a shutdown after
// which the program can neither go on nor close the database, and a signal that merely
// interrupts one of its threads leaves the final detach spinning. So the signals stay
// blocked in every thread and are read from a descriptor by the event loop, which ends the
// program the ordinary way, closing the database in order.

namespace termination {

// First thing in main(), before any thread exists, so that every thread inherits the mask.
void blockSignals();
// After the application object exists: a signal received from then on (or already pending)
// asks the application to quit; while a message is shown before the main loop runs (a
// start-up failure), it closes that message.
void quitOnSignals();
// Whether a termination signal waits to be read: work that runs before any event loop and
// may take long checks it to stop early.
bool pending();
// Runs the application's main loop.
int exec();

} // namespace termination
