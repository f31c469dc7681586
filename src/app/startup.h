#pragma once
// Start-up: the data module first, then every window once, in the program's fixed order.

namespace startup {

// Creates DataModule1 (which opens the database) and the windows, each into its global.
// Raises tavarel::DatabaseError when the database cannot be opened; nothing is created then.
void createAll();
// Releases the windows and the data module (tests; the program ends instead).
void destroyAll();

} // namespace startup
