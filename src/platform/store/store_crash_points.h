#pragma once
// A test hook for the crash-point test: with RAZEHOLD_STORE_CRASH_POINT=N in the environment,
// the process ends at once (_exit, as a kill would: nothing flushed, no destructors) at crash
// point N of its store writes. Every write to and every disk sync of a store file (the
// database, its log and its journal) has two crash points: odd N is just before write or sync
// number (N + 1) / 2, even N just after number N / 2. Counting starts at 1 when the process
// opens its first store. Without the variable nothing changes.
//
// A fixed run must write the same way every time for a crash point to name the same moment:
// while the points are armed the game's store commits each frame before the next (see
// SqliteKeyValueStore::saveOnWriterThread). A run that ends without reaching its point prints
// how many writes and syncs it made ("store crash points: point N not reached after M writes
// and syncs" on stderr), so a test knows every point there is.

namespace rh {

// The exit status of a process ended at its crash point.
inline constexpr int kStoreCrashPointExitCode = 86;

// Reads the variable once and, when it is set, puts the counting layer under every SQLite
// file the process opens from then on. Returns false (after logging why) when the variable
// is set but unusable.
bool installStoreCrashPointsFromEnvironment();

// True once a crash point is armed.
bool storeCrashPointsArmed();

}  // namespace rh
