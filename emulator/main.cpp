// mv820-emulator: a stand-in MV-820 printer that hxlink finds as a device.
#include "EmulatorOptions.h"
#include "Server.h"

#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

int stopPipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions, and write() is one. The byte is
// never read, so a signal that comes before run() starts polling still stops it.
void requestStop(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = write(stopPipe[1], &byte, 1);
}

bool catchStopSignals()
{
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action{};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // Otherwise a write to a socket whose client has gone could end the process instead of
    // returning an error.
    signal(SIGPIPE, SIG_IGN);
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = mv820emu::parseOptions({argv + 1, argv + argc}, error);
    if (!options) {
        std::cerr << "mv820-emulator: " << error << "\n(see mv820-emulator --help)\n";
        return 2;
    }
    if (options->help) {
        std::cout << mv820emu::usage();
        return 0;
    }
    if (!catchStopSignals()) {
        std::cerr << "mv820-emulator: cannot catch signals\n";
        return 1;
    }
    mv820emu::Server server(*options);
    if (!server.listen(error)) {
        std::cerr << "mv820-emulator: " << error << "\n";
        return 1;
    }
    if (options->verbose)
        std::cerr << "mv820-emulator: listening on " << server.socketPath() << std::endl;
    // Returns after a stop signal or a failed poll(). Leaving main then destroys server, which
    // ends its threads and removes the socket file.
    server.run(stopPipe[0]);
    return 0;
}
