#include "print/PrintDevice.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Bytes gathered before they are written out in one go.
constexpr size_t kQueueSize = 64 * 1024;

} // namespace

std::array<PortDevice, 7> StandardPortDevices() {
    return {{{"LPT1", "/dev/lp0"},
             {"LPT2", "/dev/lp1"},
             {"LPT3", "/dev/lp2"},
             {"COM1", "/dev/ttyS0"},
             {"COM2", "/dev/ttyS1"},
             {"COM3", "/dev/ttyS2"},
             {"COM4", "/dev/ttyS3"}}};
}

std::string PortName(int port) {
    if (port < 1 || port > 7) return {};
    return StandardPortDevices()[static_cast<size_t>(port - 1)].name;
}

UserMessage PortOpenFailure(int port) {
    return WarningText("Could not open " + PortName(port) +
                       " as a printer device.  Please use SETUP PRINTING to select another "
                       "port, and/or check your printer connections.");
}

UserMessage PortJobFailure(int port, const PrintDevice& device) {
    const std::string name = PortName(port);
    if (device.Stalled())
        return WarningText("Printing has stopped: the printer on " + name +
                           " accepted no data for 10 seconds.  Please check that the printer "
                           "is switched on, online and has paper, then print again.");
    return WarningText("Printing has stopped: writing to " + name + " failed (" +
                       std::strerror(device.Error()) +
                       ").  Please check your printer connections, then print again.");
}

PrintDevice::~PrintDevice() {
    if (fd_ >= 0) Close();
}

bool PrintDevice::Open(int port, const PrintPorts& ports) {
    if (port < 1 || port > 7) return false;
    const std::string& path = ports.devices[static_cast<size_t>(port - 1)].path;
    stallLimit_ = ports.stallLimit;
    // Never create a file, never become the controlling terminal, never block.
    fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    // A serial port's line discipline would turn each line feed into CR LF; the job's bytes
    // go out as they are. The port's own settings come back when the job ends.
    termios t{};
    if (isatty(fd_) && tcgetattr(fd_, &t) == 0 && (t.c_oflag & OPOST)) {
        saved_ = t;
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        restore_ = tcsetattr(fd_, TCSANOW, &t) == 0;
    }
    return true;
}

void PrintDevice::Write(std::string_view bytes) {
    if (failed_) return;
    queue_.append(bytes);
    if (queue_.size() >= kQueueSize) Flush();
}

bool PrintDevice::Flush() {
    if (!failed_ && !queue_.empty()) WriteOut(queue_.data(), queue_.size());
    queue_.clear();
    return !failed_;
}

bool PrintDevice::WriteOut(const char* data, size_t size) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + stallLimit_;
    while (size > 0) {
        const ssize_t n = write(fd_, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            deadline = Clock::now() + stallLimit_; // progress: the limit starts again
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            error_ = errno;
            failed_ = true;
            return false;
        }
        // The device takes nothing for now: wait until it can, but not past the limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            stalled_ = failed_ = true;
            return false;
        }
        pollfd p{fd_, POLLOUT, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR) {
            error_ = errno;
            failed_ = true;
            return false;
        }
        // A device that hangs up or reports an error makes the next write fail with it.
    }
    return true;
}

// Waits while a serial port still holds output, for as long as it keeps sending; a port
// that sends nothing for the stall limit ends the job as a stalled printer.
void PrintDevice::Drain() {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + stallLimit_;
    int last = -1;
    int queued = 0;
    while (ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0) {
        if (queued != last) {
            last = queued;
            deadline = Clock::now() + stallLimit_;
        } else if (Clock::now() >= deadline) {
            stalled_ = failed_ = true;
            return;
        }
        poll(nullptr, 0, 20);
    }
}

bool PrintDevice::Close() {
    if (fd_ < 0) return !failed_;
    Flush();
    if (isatty(fd_)) {
        if (!failed_) Drain();
        // Output a stalled printer never took would hold close() on a serial port.
        if (failed_) tcflush(fd_, TCOFLUSH);
        if (restore_) tcsetattr(fd_, TCSANOW, &saved_);
    }
    restore_ = false;
    close(fd_);
    fd_ = -1;
    return !failed_;
}
