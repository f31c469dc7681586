#pragma once
// Start-up: the data module first, then every window once, in the program's fixed order.

namespace startup {

// Creates DataModule1 (which opens the database) and the windows, each into its global.
// Raises tavarel::DatabaseError when the database cannot be opened; nothing is created then.
// A window that fails on its way up leaves what was made before it for destroyAll().
void createAll();
// Releases whatever createAll() made, last made first (the data module last), and clears
// each global.
void destroyAll();

} // namespace startup
