// Long work over the whole record list, split into numbered chunks and done on several
// threads. The pieces of work touch only what their chunk owns; the results are put
// together in chunk order, so they are the same however many threads ran.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The devices that make long work faster, each of which can be switched off to measure what
// it gains (bench/devices.sh); all are on unless a benchmark turns one off.
enum class SpeedDevice : unsigned {
    Threads = 1,    // chunks of long work on several threads
    LargePages = 2, // the large-pages hint on the records' storage and the sort's keys
    Vector = 4,     // sixteen bytes at a time when a record's fields are split, an import's read
    Gather = 8,     // an open's records moved into list order
    Order = 16,     // the list's stored order beside its links
};
void SpeedDeviceSet(SpeedDevice device, bool on);
bool SpeedDeviceOn(SpeedDevice device);

// Threads worth starting for `chunks` pieces of work: one per core, at most 8, never more
// than the pieces, at least 1.
unsigned ParallelThreads(size_t chunks);

// Runs work(i) for every i below `count` on up to `threads` threads, the calling one among
// them, and returns when all are done. The first exception that work throws is thrown again
// here once every thread has stopped; the chunks not yet begun are then not run. Where no
// thread can be started, the calling thread does it all.
void ChunksRun(size_t count, unsigned threads, const std::function<void(size_t)>& work);

// Builds the text of every chunk below `count` on up to `threads` threads of its own, a few
// chunks ahead, and hands each text to take() on the calling thread, in chunk order. When
// take returns false nothing more is built or taken, and the result is false. Exceptions are
// passed on as by ChunksRun. With `threads` 0 (or none to be had) the calling thread builds
// each chunk just before taking it.
bool ChunksInOrder(size_t count, unsigned threads,
                   const std::function<void(size_t, std::string&)>& build,
                   const std::function<bool(const std::string&)>& take);

// Asks the system to back the `size` bytes at `data`, a buffer not yet written, with large
// pages, so that filling a buffer of many megabytes takes a few page faults instead of one
// per 4 KiB. Only a hint: nothing changes where it is not taken.
void LargePagesAdvise(void* data, size_t size);
