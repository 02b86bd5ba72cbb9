// A pseudo-terminal standing in for a printer port: the port writes to its terminal side
// (`path`), the test reads what arrived from `master`. Raw unless asked to keep the
// terminal's default settings, which turn each line feed into CR LF as a serial port does.
#pragma once

#include <cstddef>
#include <string>

class Pty {
  public:
    enum class Mode { Raw, Default };
    explicit Pty(Mode mode = Mode::Raw);
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Reads until `size` bytes have arrived or nothing comes for a while, then what else
    // arrives within a moment (so that extra bytes show).
    std::string Read(size_t size);

    int master = -1;
    int terminal = -1;
    std::string path;
};
