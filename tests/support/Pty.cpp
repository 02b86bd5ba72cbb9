/*
 * Opens both ends of a pseudo-terminal for a test and collects what is written to the terminal end
 * until the output pauses.
 */
#include "support/Pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

Pty::Pty(Mode mode) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) return;
    grantpt(master);
    unlockpt(master);
    path = ptsname(master);
    // Held open so that the raw mode stays while the port opens and closes the device.
    terminal = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (mode == Mode::Default) return;
    termios t{};
    tcgetattr(terminal, &t);
    cfmakeraw(&t);
    tcsetattr(terminal, TCSANOW, &t);
}

Pty::~Pty() {
    if (terminal >= 0) close(terminal);
    if (master >= 0) close(master);
}

std::string Pty::Read(size_t size) {
    std::string out;
    char buffer[65536];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        // Waits up to 2000 ms while bytes are still due, then 50 ms for extras: with `size` 10 and
        // 6 received, the next wait is the long one.
        if (poll(&p, 1, out.size() < size ? 2000 : 50) <= 0) break;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}
