/*
 * Fills a Transport table with function pointers, taken from the shared library by dlopen and
 * dlsym or from a copy set for tests. bindTransport gives back a handle only when no entry of the
 * table is null, and that handle goes to releaseTransport later. The test copy is a variable of
 * this file consulted at each bind, so it must be set before bindTransport runs.
 */
#include "TransportBinding.h"

#include <dlfcn.h>
#include <optional>

namespace {

std::optional<Transport> testTransport;
// Stands for the library handle of a test transport: never dlclose'd.
char testLibrary;

// dlsym yields null for a name the library lacks; that null is stored here and found later by
// complete.
template <typename Function>
void bind(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
}

bool complete(const Transport& t)
{
    return t.init && t.exit && t.query && t.enumDevice && t.getDeviceInfo && t.ping
        && t.resetDevice && t.openSession && t.closeSession && t.writeCmd && t.readCmd
        && t.writeData && t.readData && t.getLastError;
}

} // namespace

void useTransportForTesting(const Transport* fake)
{
    testTransport = fake ? std::optional(*fake) : std::nullopt;
}

void* bindTransport(Transport& transport)
{
    if (testTransport) {
        // Copied before the check, so the caller's table is overwritten even when nullptr is
        // returned.
        transport = *testTransport;
        return complete(transport) ? &testLibrary : nullptr;
    }
    // Kept loaded once loaded: the transport keeps its state for the process
    // and may still have a thread in an exchange.
    void* library = dlopen("libhxlink.so", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        return nullptr;
    bind(library, "HXL_Init", transport.init);
    bind(library, "HXL_Exit", transport.exit);
    bind(library, "HXL_Query", transport.query);
    bind(library, "HXL_EnumDevice", transport.enumDevice);
    bind(library, "HXL_GetDeviceInfo", transport.getDeviceInfo);
    bind(library, "HXL_Ping", transport.ping);
    bind(library, "HXL_ResetDevice", transport.resetDevice);
    bind(library, "HXL_OpenSession", transport.openSession);
    bind(library, "HXL_CloseSession", transport.closeSession);
    bind(library, "HXL_WriteCmd", transport.writeCmd);
    bind(library, "HXL_ReadCmd", transport.readCmd);
    bind(library, "HXL_WriteData", transport.writeData);
    bind(library, "HXL_ReadData", transport.readData);
    bind(library, "HXL_GetLastError", transport.getLastError);
    if (!complete(transport)) {
        dlclose(library);
        return nullptr;
    }
    return library;
}

void releaseTransport(void* library)
{
    // The test handle is the address of a plain char, which dlclose must not get.
    if (library && library != &testLibrary)
        dlclose(library);
}
