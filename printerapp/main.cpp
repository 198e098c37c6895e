// framewise-printer: the studio's MV-820 shared over IPP Everywhere.
//   framewise-printer server     runs in the foreground
// The other sub-commands are PAPPL's own.

#include "Mv820Driver.h"
#include "PrinterSystem.h"

#include <pappl/pappl.h>

#include <cstring>

int main(int argc, char* argv[])
{
    // The server is run here rather than by PAPPL's main loop, so the
    // printer watch stops before the system goes.
    if (argc == 2 && std::strcmp(argv[1], "server") == 0)
        return RunPrinterServer();
    return papplMainloop(argc, argv, "0.1", nullptr, DriverCount(), Drivers(), AutoAddDriver, FillDriver,
                         nullptr, nullptr, nullptr, nullptr, nullptr);
}
