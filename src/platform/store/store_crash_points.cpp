/*
 * Slips a forwarding layer under SQLite's file access and ends the process at one chosen write or
 * sync. Setup runs once, reads the wanted point from the environment and registers the layer as
 * the default VFS, so it must come before the first store is opened. Each file opened through it
 * is a small header followed by the real file's state, and calls on the header are passed to the
 * real file. Writes and syncs alone go through crashPointsAround(), which numbers them across all
 * files with one shared counter.
 */
#include "platform/store/store_crash_points.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/log/log.h"

namespace rh {
namespace {

// The crash point to stop at; 0 for none.
long gCrashPoint = 0;
// Atomic because the game thread and the store's writer thread can both cause writes, and each
// operation needs its own number.
std::atomic<long> gOperations{0};
// The VFS that was the default before this layer was registered; the forwarding functions below
// depend on it being set.
sqlite3_vfs* gReal = nullptr;
// SQLite keeps a pointer to this object after registration, so it has static storage.
sqlite3_vfs gCounting{};

// A file of the counting layer: its own header, then the real file's state.
struct CountingFile {
  // Must stay the first member: SQLite only knows the sqlite3_file pointer, and counting() casts
  // it back to the whole header.
  sqlite3_file base;
  // The real state starts right behind this header, in the extra room that install() asks for
  // through szOsFile.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

CountingFile* counting(sqlite3_file* f) {
  return reinterpret_cast<CountingFile*>(f);
}

// Runs one write or sync between its two crash points.
template <typename Operation>
int crashPointsAround(Operation&& operation) {
  // fetch_add returns the old count, so the first operation is number 1. The third one, for
  // example, stops before it runs when the point is 5 and after it when the point is 6.
  const long number = gOperations.fetch_add(1) + 1;
  if (gCrashPoint == 2 * number - 1) _exit(kStoreCrashPointExitCode);
  const int rc = operation();
  if (gCrashPoint == 2 * number) _exit(kStoreCrashPointExitCode);
  return rc;
}

int countingClose(sqlite3_file* f) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int countingRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xRead(real, buffer, amount, offset);
}
// At an even point the process ends once the real write has returned, whether or not it succeeded.
// What was written is with the operating system by then, but not necessarily on the disk.
int countingWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  sqlite3_file* real = counting(f)->real();
  return crashPointsAround([&] { return real->pMethods->xWrite(real, buffer, amount, offset); });
}
// Passed on without a number, so truncating a file never shifts the numbering of writes and syncs.
int countingTruncate(sqlite3_file* f, sqlite3_int64 size) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xTruncate(real, size);
}
int countingSync(sqlite3_file* f, int flags) {
  sqlite3_file* real = counting(f)->real();
  return crashPointsAround([&] { return real->pMethods->xSync(real, flags); });
}
int countingFileSize(sqlite3_file* f, sqlite3_int64* size) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xFileSize(real, size);
}
int countingLock(sqlite3_file* f, int level) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xLock(real, level);
}
int countingUnlock(sqlite3_file* f, int level) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xUnlock(real, level);
}
int countingCheckReservedLock(sqlite3_file* f, int* out) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xCheckReservedLock(real, out);
}
int countingFileControl(sqlite3_file* f, int op, void* arg) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xFileControl(real, op, arg);
}
int countingSectorSize(sqlite3_file* f) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xSectorSize(real);
}
int countingDeviceCharacteristics(sqlite3_file* f) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xDeviceCharacteristics(real);
}
// The write-ahead log's index lives in this shared memory. SQLite changes it in place rather than
// through xWrite, so those changes are not counted.
int countingShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xShmMap(real, page, size, extend, out);
}
int countingShmLock(sqlite3_file* f, int offset, int n, int flags) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xShmLock(real, offset, n, flags);
}
void countingShmBarrier(sqlite3_file* f) {
  sqlite3_file* real = counting(f)->real();
  real->pMethods->xShmBarrier(real);
}
int countingShmUnmap(sqlite3_file* f, int deleteFlag) {
  sqlite3_file* real = counting(f)->real();
  return real->pMethods->xShmUnmap(real, deleteFlag);
}

// Declining every memory map makes SQLite read (and write) through the calls above.
int countingFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  return SQLITE_OK;
}
int countingUnfetch(sqlite3_file*, sqlite3_int64, void*) {
  return SQLITE_OK;
}

// The entries follow the order of SQLite's struct. Version 3 is the one that includes the shared
// memory calls and the fetch pair at the end.
const sqlite3_io_methods kCountingMethods = {
    3,
    countingClose,
    countingRead,
    countingWrite,
    countingTruncate,
    countingSync,
    countingFileSize,
    countingLock,
    countingUnlock,
    countingCheckReservedLock,
    countingFileControl,
    countingSectorSize,
    countingDeviceCharacteristics,
    countingShmMap,
    countingShmLock,
    countingShmBarrier,
    countingShmUnmap,
    countingFetch,
    countingUnfetch,
};

int countingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                 int* outFlags) {
  CountingFile* f = counting(file);
  // SQLite calls xClose only on a file whose pMethods is set, so it starts out null and stays null
  // if the real open leaves nothing to close.
  f->base.pMethods = nullptr;
  const int rc = gReal->xOpen(gReal, name, f->real(), flags, outFlags);
  // The real file must be closed through us even when opening failed half-way.
  if (f->real()->pMethods) f->base.pMethods = &kCountingMethods;
  return rc;
}

// Not counted either, including any directory sync that syncDir asks for inside the real call.
int countingDelete(sqlite3_vfs*, const char* name, int syncDir) {
  return gReal->xDelete(gReal, name, syncDir);
}
int countingAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return gReal->xAccess(gReal, name, flags, out);
}
int countingFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return gReal->xFullPathname(gReal, name, size, out);
}
void* countingDlOpen(sqlite3_vfs*, const char* name) {
  return gReal->xDlOpen(gReal, name);
}
void countingDlError(sqlite3_vfs*, int size, char* out) {
  gReal->xDlError(gReal, size, out);
}
void (*countingDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return gReal->xDlSym(gReal, handle, symbol);
}
void countingDlClose(sqlite3_vfs*, void* handle) {
  gReal->xDlClose(gReal, handle);
}
int countingRandomness(sqlite3_vfs*, int size, char* out) {
  return gReal->xRandomness(gReal, size, out);
}
int countingSleep(sqlite3_vfs*, int microseconds) {
  return gReal->xSleep(gReal, microseconds);
}
int countingCurrentTime(sqlite3_vfs*, double* out) {
  return gReal->xCurrentTime(gReal, out);
}
int countingGetLastError(sqlite3_vfs*, int size, char* out) {
  return gReal->xGetLastError(gReal, size, out);
}
int countingCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return gReal->xCurrentTimeInt64(gReal, out);
}

// At the end of a run that never reached its point (not called after _exit).
void reportUnreachedPoint() {
  std::fprintf(stderr, "store crash points: point %ld not reached after %ld writes and syncs\n",
               gCrashPoint, gOperations.load());
}

bool install() {
  // Has to run before the registration below. Afterwards the default would be this layer itself,
  // and each call would forward to itself without end.
  gReal = sqlite3_vfs_find(nullptr);
  // Version 2 is where xCurrentTimeInt64 appears, which this layer forwards.
  if (!gReal || gReal->iVersion < 2) return false;
  gCounting.iVersion = 2;
  // SQLite allocates this many bytes for each file, so the sum must cover the header and
  // everything the real VFS stores behind it.
  gCounting.szOsFile = static_cast<int>(sizeof(CountingFile)) + gReal->szOsFile;
  gCounting.mxPathname = gReal->mxPathname;
  gCounting.zName = "razehold-crash-points";
  gCounting.xOpen = countingOpen;
  gCounting.xDelete = countingDelete;
  gCounting.xAccess = countingAccess;
  gCounting.xFullPathname = countingFullPathname;
  gCounting.xDlOpen = countingDlOpen;
  gCounting.xDlError = countingDlError;
  gCounting.xDlSym = countingDlSym;
  gCounting.xDlClose = countingDlClose;
  gCounting.xRandomness = countingRandomness;
  gCounting.xSleep = countingSleep;
  gCounting.xCurrentTime = countingCurrentTime;
  gCounting.xGetLastError = countingGetLastError;
  gCounting.xCurrentTimeInt64 = countingCurrentTimeInt64;
  // Being the default is what brings in the store's connections, because openStoreDatabase()
  // passes no VFS name.
  return sqlite3_vfs_register(&gCounting, /*makeDefault=*/1) == SQLITE_OK;
}

}  // namespace

bool installStoreCrashPointsFromEnvironment() {
  // A static initializer runs once even when threads race here, and later calls get the same
  // answer whatever the environment says by then.
  static const bool ok = [] {
    const char* text = std::getenv("RAZEHOLD_STORE_CRASH_POINT");
    // An empty variable counts as not set.
    if (!text || !*text) return true;
    long point = 0;
    const char* end = text + std::strlen(text);
    auto [at, error] = std::from_chars(text, end, point);
    // The whole text has to be the number: "12x" stops at the x and is refused, as are "0", "-3"
    // and values too large for a long.
    if (error != std::errc() || at != end || point < 1) {
      Log::error(std::string("store: RAZEHOLD_STORE_CRASH_POINT must be a number from 1, not \"") +
                 text + "\"");
      return false;
    }
    gCrashPoint = point;
    if (!install()) {
      Log::error("store: cannot install the crash points");
      // Back to 0, so storeCrashPointsArmed() does not claim a point that can never be reached.
      gCrashPoint = 0;
      return false;
    }
    // Registered only once the layer is in place, so the report appears only in runs that had a
    // point to reach.
    std::atexit(reportUnreachedPoint);
    Log::info("store: crash point " + std::to_string(point) + " armed");
    return true;
  }();
  return ok;
}

bool storeCrashPointsArmed() {
  return gCrashPoint != 0;
}

}  // namespace rh
