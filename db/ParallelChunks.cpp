#include "db/ParallelChunks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kThreadsMax = 8;

// Starts `wanted` threads running f; returns those that could be started.
template <typename F>
std::vector<std::thread> ThreadsStart(unsigned wanted, F f) {
    std::vector<std::thread> threads;
    try {
        threads.reserve(wanted);
        for (unsigned t = 0; t < wanted; ++t) threads.emplace_back(f);
    } catch (const std::system_error&) {
        // The threads started do the work; the caller's thread works too.
    } catch (const std::bad_alloc&) {
    }
    return threads;
}

void ThreadsJoin(std::vector<std::thread>& threads) {
    for (std::thread& t : threads) t.join();
}

} // namespace

unsigned ParallelThreads(size_t chunks) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min<size_t>({cores, kThreadsMax, chunks});
    return static_cast<unsigned>(std::max<size_t>(1, threads));
}

void ChunksRun(size_t count, unsigned threads, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex m;
    std::exception_ptr error;
    auto run = [&] {
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) return;
            const size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(m);
                if (!error) error = std::current_exception();
                stop = true;
                return;
            }
        }
    };
    const unsigned others =
        threads > 1 && count > 1 ? static_cast<unsigned>(std::min<size_t>(threads, count) - 1) : 0;
    std::vector<std::thread> started = ThreadsStart(others, run);
    run();
    ThreadsJoin(started);
    if (error) std::rethrow_exception(error);
}

bool ChunksInOrder(size_t count, unsigned threads,
                   const std::function<void(size_t, std::string&)>& build,
                   const std::function<bool(const std::string&)>& take) {
    // Chunk i is built into slot i % window, and only once chunk i - window has been taken.
    const size_t window = std::max<size_t>(2, size_t{2} * threads);
    struct Slot {
        std::string text;
        bool ready = false;
    };
    std::vector<Slot> slots(window);
    std::mutex m;
    std::condition_variable changed;
    size_t next = 0;  // the next chunk to build
    size_t taken = 0; // chunks taken so far
    bool stop = false;
    std::exception_ptr error;

    auto worker = [&] {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            changed.wait(lock, [&] { return stop || next >= count || next < taken + window; });
            if (stop || next >= count) return;
            const size_t i = next++;
            Slot& slot = slots[i % window];
            lock.unlock();
            try {
                slot.text.clear();
                build(i, slot.text);
            } catch (...) {
                lock.lock();
                if (!error) error = std::current_exception();
                stop = true;
                changed.notify_all();
                return;
            }
            lock.lock();
            slot.ready = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> started = threads > 0 && count > 1
                                           ? ThreadsStart(std::min<size_t>(threads, count), worker)
                                           : std::vector<std::thread>();
    bool ok = true;
    if (started.empty()) {
        // One thread: build and take each chunk in turn.
        std::string text;
        for (size_t i = 0; i < count && ok; ++i) {
            text.clear();
            build(i, text);
            ok = take(text);
        }
        return ok;
    }
    for (size_t i = 0; i < count; ++i) {
        Slot& slot = slots[i % window];
        {
            std::unique_lock<std::mutex> lock(m);
            changed.wait(lock, [&] { return stop || slot.ready; });
            if (stop) break;
        }
        // The slot is this thread's until it is marked free again.
        ok = take(slot.text);
        const std::lock_guard<std::mutex> lock(m);
        slot.ready = false;
        ++taken;
        if (!ok) stop = true;
        changed.notify_all();
        if (!ok) break;
    }
    {
        const std::lock_guard<std::mutex> lock(m);
        stop = true;
        changed.notify_all();
    }
    ThreadsJoin(started);
    if (error) std::rethrow_exception(error);
    return ok;
}
