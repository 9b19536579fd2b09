// Fault injection for the platform's file writes, as on a disk that fills: once armed for a
// kind of file, the k-th write to a file of that kind and every later one fails; or the next
// file of the kind that is created cannot be made. Tests arm it
// directly; a process started with $PRINTDRV_FAIL_WRITES ("spool:3", "delivery:1") starts
// armed, so that a test can make a program's writes fail from outside.
#pragma once

#include <cstddef>
#include <cstdint>

enum class KitFileKind : std::uint8_t {
    Spool,    // the spooler's job files
    Profile,  // profile files
    Registry, // the registry file
    Record,   // record and settings files written through the binary file
    Delivery, // files a program hands to its user
};

inline constexpr const char* kFailWritesVariable = "PRINTDRV_FAIL_WRITES";

// From now on the k-th write (k from 1) to a file of the kind, and every later one, fails.
void kitFailWritesFrom(KitFileKind kind, std::size_t k);
// The next disk file of the kind that is created (made new, or truncated) fails to open.
void kitFailNextCreate(KitFileKind kind);
// Every kind writes and creates again.
void kitClearWriteFaults();
namespace kitwritefault {
// False while no kind is armed to fail its writes: a write then passes without being counted
// (the record stores make thousands of small writes a page). True until the first count has
// read the environment.
extern bool armed;
bool countWrite(KitFileKind kind);
} // namespace kitwritefault

// Counts one write to a file of the kind: false when it is to fail (errno is then ENOSPC).
inline bool kitWriteAllowed(KitFileKind kind) {
    return !kitwritefault::armed || kitwritefault::countWrite(kind);
}
// Counts one creation of a file of the kind: false (errno ENOSPC) for the one armed to fail.
bool kitCreateAllowed(KitFileKind kind);
