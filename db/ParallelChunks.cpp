/*
 * Runs numbered chunks of work on pthreads and keeps the switches of the speed devices. ChunksRun
 * gives out chunk numbers from an atomic counter and the caller works along, while ChunksInOrder
 * has workers fill a ring of text slots that the caller empties in chunk order. When workers run,
 * the first exception a chunk throws is kept and thrown again on the calling thread after the
 * join. The thread bodies refer to locals of these functions, so the join has to come before those
 * locals go.
 */
#include "db/ParallelChunks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kThreadsMax = 8;

// Threads that run one body, joined when the object goes. Their stacks are 1 MiB: the work
// needs little, and the 8 MiB a thread takes by default would have a long save claim address
// space in tens of megabytes. As many are started as can be; none at all is no error.
class Workers {
  public:
    // Each thread is given a pointer to body_, so the object has to stay in place until they are
    // joined. A body must catch its own exceptions: one that left Run would end the process.
    Workers(unsigned wanted, std::function<void()> body) : body_(std::move(body)) {
        pthread_attr_t attr;
        if (wanted == 0 || pthread_attr_init(&attr) != 0) return;
        pthread_attr_setstacksize(&attr, size_t{1} << 20);
        try {
            threads_.reserve(wanted);
        } catch (const std::bad_alloc&) {
            wanted = 0;
        }
        for (unsigned t = 0; t < wanted; ++t) {
            pthread_t thread;
            if (pthread_create(&thread, &attr, &Workers::Run, &body_) != 0) break;
            threads_.push_back(thread); // within the room reserved
        }
        pthread_attr_destroy(&attr);
    }
    ~Workers() { Join(); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    bool empty() const { return threads_.empty(); }
    void Join() {
        for (pthread_t t : threads_) pthread_join(t, nullptr);
        // Emptied so that the destructor, coming after an explicit Join, does not join a thread
        // twice.
        threads_.clear();
    }

  private:
    static void* Run(void* body) {
        (*static_cast<std::function<void()>*>(body))();
        return nullptr;
    }
    std::function<void()> body_;
    std::vector<pthread_t> threads_;
};

} // namespace

void LargePagesAdvise(void* data, size_t size) {
    if (!SpeedDeviceOn(SpeedDevice::LargePages)) return;
#if defined(MADV_HUGEPAGE)
    constexpr uintptr_t kLarge = uintptr_t{1} << 21;
    const auto start = reinterpret_cast<uintptr_t>(data);
    // Only whole 2 MiB pages inside the buffer are named: the start is rounded up and the end
    // down. A buffer from 3 MiB to 8 MiB gives the range 4 to 8 MiB; one that holds no whole
    // aligned page gives none.
    const uintptr_t from = (start + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t to = (start + size) & ~(kLarge - 1);
    if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

namespace {
// One bit per device, set while it is off, so the zero it starts with means all are on.
std::atomic<unsigned> devicesOff{0};
} // namespace

void SpeedDeviceSet(SpeedDevice device, bool on) {
    if (on)
        devicesOff &= ~static_cast<unsigned>(device);
    else
        devicesOff |= static_cast<unsigned>(device);
}

bool SpeedDeviceOn(SpeedDevice device) {
    // Relaxed is enough, as the flag stands alone and publishes no other data.
    return (devicesOff.load(std::memory_order_relaxed) & static_cast<unsigned>(device)) == 0;
}

unsigned ParallelThreads(size_t chunks) {
    if (!SpeedDeviceOn(SpeedDevice::Threads)) return 1;
    // hardware_concurrency may return 0 when the number of cores is not known.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // With 16 cores, 100 chunks get 8 threads and 3 chunks get 3; 0 chunks still give 1 below.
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
            // Each number goes to one thread only. Threads that find no work left push the counter
            // past count, which the next test catches.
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
    // The caller is one of the threads: 4 threads for 10 chunks start 3 others.
    const unsigned others =
        threads > 1 && count > 1 ? static_cast<unsigned>(std::min<size_t>(threads, count) - 1) : 0;
    Workers started(others, run);
    run();
    // error is read without the lock below, which is sound only once the other threads have ended.
    started.Join();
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
            // With a window of 8 and 3 chunks taken, chunks up to 10 may begin. Chunk 11 shares
            // slot 3 with chunk 3, whose text is free for reuse only when taken reaches 4.
            changed.wait(lock, [&] { return stop || next >= count || next < taken + window; });
            if (stop || next >= count) return;
            const size_t i = next++;
            Slot& slot = slots[i % window];
            // Building goes on outside the lock, or the workers would run one after another.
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
    // The caller only takes here, so it is not counted among the builders. A single chunk is not
    // worth a thread.
    const size_t wanted = threads > 0 && count > 1 ? std::min<size_t>(threads, count) : 0;
    Workers started(static_cast<unsigned>(wanted), worker);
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
            // While this loop runs on, only a failed build sets stop, and error is then set too,
            // so the true still in ok is not returned.
            if (stop) break;
        }
        // The slot is this thread's until it is marked free again.
        ok = take(slot.text);
        const std::lock_guard<std::mutex> lock(m);
        slot.ready = false;
        ++taken;
        if (!ok) stop = true;
        // Wakes workers held back by the window as well as those that must see stop.
        changed.notify_all();
        if (!ok) break;
    }
    {
        const std::lock_guard<std::mutex> lock(m);
        stop = true;
        changed.notify_all();
    }
    started.Join();
    if (error) std::rethrow_exception(error);
    return ok;
}
