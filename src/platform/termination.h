#pragma once
// The embedded database engine takes over SIGTERM and SIGINT for its own shutdown, after
// which the program neither ends nor can use its database: a desktop logout or `kill`
// would leave it hanging. We ask the engine to hand those signals to us instead, and end
// the program through its event loop.

namespace termination {

// Call once, after the application object exists and before the database is opened; a
// caught signal then asks the application to quit.
void quitOnSignals();

} // namespace termination
