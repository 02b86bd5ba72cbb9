// The printer ports and the writing of a job's bytes to a port's character device. The
// device is opened non-blocking and written through poll(), so a printer that stops taking
// data ends the job after the stall limit instead of hanging the program.
#pragma once

#include "base/UserMessage.h"

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <termios.h>

// The seven ports, PrinterPort 1 to 7, and the devices they stand for.
struct PortDevice {
    const char* name; // "LPT1" ... "COM4"
    std::string path; // "/dev/lp0" ... "/dev/ttyS3"
};
// The standard devices of the seven ports: the one table of their device paths.
std::array<PortDevice, 7> StandardPortDevices();
// The ports a print job writes to and how long a device may take no data before the job is
// given up; tests point a port at a pseudo-terminal and shorten the limit.
struct PrintPorts {
    std::array<PortDevice, 7> devices = StandardPortDevices();
    std::chrono::milliseconds stallLimit{10000};
};
// The port's name ("LPT1" for 1 ...), empty outside 1 to 7.
std::string PortName(int port);

class PrintDevice {
  public:
    PrintDevice() = default;
    ~PrintDevice();
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    // Opens the device of a port (1 to 7) of `ports` for reading and writing; false when
    // there is no such port or the device cannot be opened. The job keeps the ports' stall
    // limit.
    bool Open(int port, const PrintPorts& ports);
    // Queues bytes for the device, writing them out whenever enough have gathered.
    void Write(std::string_view bytes);
    // Writes out what is queued; false when the device failed (now or earlier).
    bool Flush();
    // Flushes, waits for a serial port to send what it holds (within the stall limit) and
    // closes; false when any write failed or the port stopped sending. After a failure,
    // output still queued in the system is discarded so that closing does not wait for it.
    bool Close();

    bool Failed() const { return failed_; }
    bool Stalled() const { return stalled_; }
    int Error() const { return error_; }

  private:
    bool WriteOut(const char* data, size_t size);
    void Drain();

    int fd_ = -1;
    std::chrono::milliseconds stallLimit_{10000};
    std::string queue_;
    bool failed_ = false;
    bool stalled_ = false;
    int error_ = 0;
    // A terminal's settings as they were before output processing was switched off.
    bool restore_ = false;
    termios saved_{};
};

// What the user is told when the port's device cannot be opened.
UserMessage PortOpenFailure(int port);
// What the user is told when a job on the port ended early: the printer stalled, or a write
// failed.
UserMessage PortJobFailure(int port, const PrintDevice& device);
