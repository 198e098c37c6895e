// framewise-printer: the studio's MV-820 shared over IPP Everywhere.
//   framewise-printer server     runs in the foreground
// The other sub-commands are PAPPL's own.

#include "Mv820Driver.h"
#include "PrinterLibrary.h"
#include "PrinterSystem.h"

#include <pappl/pappl.h>

int main(int argc, char* argv[])
{
    const int status = papplMainloop(argc, argv, "0.1", nullptr, DriverCount(), Drivers(), AutoAddDriver,
                                     FillDriver, nullptr, nullptr, CreatePrinterSystem, nullptr, nullptr);
    PrinterLibrary::instance().stop();
    return status;
}
