#include "PrinterSystem.h"

#include "AccessControl.h"
#include "DeviceScheme.h"
#include "Mv820Driver.h"
#include "PrinterLibrary.h"
#include "PrinterWatch.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int DefaultPort = 8631;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// FRAMEWISE_PRINTER_PORT, or the default; 0 for a value that is no port.
int Port()
{
    const std::string text = Environment("FRAMEWISE_PRINTER_PORT");
    if (text.empty())
        return DefaultPort;
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc{} || end != text.data() + text.size() || port < 1 || port > 65535)
        return 0;
    return port;
}

std::filesystem::path StateFolder()
{
    const std::string chosen = Environment("FRAMEWISE_PRINTER_STATE");
    if (!chosen.empty())
        return chosen;
    if (getuid() == 0)
        return "/var/lib/framewise-printer";
    const std::string xdg = Environment("XDG_STATE_HOME");
    if (!xdg.empty())
        return std::filesystem::path(xdg) / "framewise-printer";
    return std::filesystem::path(Environment("HOME")) / ".local/state/framewise-printer";
}

// Kept for the whole run: PAPPL's save callback gets its address.
std::string& StateFile()
{
    static std::string file;
    return file;
}

// Where PAPPL's own sub-commands look for the server of the default instance.
std::string CommandSocket()
{
    if (getuid() == 0)
        return "/run/framewise-printer.sock";
    const std::string folder = Environment("TMPDIR").empty() ? "/tmp" : Environment("TMPDIR");
    return folder + "/framewise-printer" + std::to_string(getuid()) + ".sock";
}

// A new administrator's password goes to the terminal when there is one;
// a service's goes to a file only its user and root read, never the journal.
void HandOver(const std::string& password, const std::filesystem::path& file)
{
    if (isatty(STDERR_FILENO)) {
        std::fprintf(stderr, "framewise-printer: the administrator's password is %s (shown only this once)\n",
                     password.c_str());
        return;
    }
    unlink(file.c_str());
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const std::string line = password + "\n";
    if (fd < 0 || write(fd, line.data(), line.size()) != ssize_t(line.size())) {
        std::fprintf(stderr, "framewise-printer: cannot write the administrator's password to %s.\n", file.c_str());
    } else {
        std::fprintf(stderr, "framewise-printer: the administrator's password is in %s.\n", file.c_str());
    }
    if (fd >= 0)
        close(fd);
}

pappl_system_t* CreatePrinterSystem()
{
    const int port = Port();
    if (port == 0) {
        std::fprintf(stderr, "framewise-printer: FRAMEWISE_PRINTER_PORT is not a port number.\n");
        return nullptr;
    }
    const std::filesystem::path state = StateFolder();
    const std::filesystem::path spool = state / "spool";
    std::error_code error;
    std::filesystem::create_directories(spool, error);
    if (error) {
        std::fprintf(stderr, "framewise-printer: cannot create %s: %s\n", spool.c_str(), error.message().c_str());
        return nullptr;
    }
    StateFile() = (state / "framewise-printer.state").string();

    // No web password page: PAPPL 1.3 never accepts the old password there.
    const pappl_soptions_t options = PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE |
                                     PAPPL_SOPTIONS_WEB_LOG;
    pappl_system_t* system = papplSystemCreate(options, "Framewise Printer", port, "_print,_universal",
                                               spool.c_str(), "-", PAPPL_LOGLEVEL_INFO, nullptr, false);
    if (!system)
        return nullptr;
    // The log goes to standard error, the journal's under systemd; PAPPL's
    // own rotation of a log file can deadlock, so it is never asked for.
    papplSystemSetMaxLogSize(system, 0);
    // PAPPL 1.3 reads the footer unchecked on every page not shown in Chinese.
    papplSystemSetFooterHTML(system, "Framewise Printer");
    papplSystemAddListeners(system, nullptr);
    // PAPPL 1.3 listens on IPv4 alone for "all"; IPv6 is asked for by name.
    papplSystemAddListeners(system, "::");
    // A second instance (its own state folder) leaves the sub-commands' socket alone.
    if (Environment("FRAMEWISE_PRINTER_STATE").empty())
        papplSystemAddListeners(system, CommandSocket().c_str());
    pappl_version_t version{};
    std::snprintf(version.name, sizeof version.name, "framewise-printer");
    std::snprintf(version.sversion, sizeof version.sversion, "0.1");
    version.version[1] = 1;
    papplSystemSetVersions(system, 1, &version);
    papplSystemSetPrinterDrivers(system, DriverCount(), Drivers(), AutoAddDriver, nullptr, FillDriver, nullptr);
    AddPictureFilters(system);
    AddDeviceScheme();

    const uint32_t started = PrinterLibrary::instance().start();
    if (started != 0)
        papplLog(system, PAPPL_LOGLEVEL_ERROR, "The printer library does not start (0x%08X).", started);
    std::string problem;
    UsePrinterProfile(PrinterProfile::fromEnvironment(problem));
    if (!problem.empty())
        papplLog(system, PAPPL_LOGLEVEL_ERROR, "%s; pages go out in sRGB.", problem.c_str());

    papplSystemSetSaveCallback(system, reinterpret_cast<pappl_save_cb_t>(papplSystemSaveState),
                               StateFile().data());
    papplSystemLoadState(system, StateFile().c_str());
    ControlAccess(system);
    const std::filesystem::path renewal = state / "new-password";
    const std::string password = EnsureAdminPassword(system, std::filesystem::exists(renewal, error));
    if (!password.empty()) {
        papplSystemSaveState(system, StateFile().c_str());
        std::filesystem::remove(renewal, error);
        HandOver(password, state / "admin-password");
    }
    PrinterWatch::Look(system, false);
    return system;
}

} // namespace

int RunPrinterServer()
{
    // Spool files, the state and the TLS key PAPPL makes are the server's alone.
    umask(077);
    // Pages and photos are large blocks: given their own mappings, they go
    // back to the system when freed, instead of glibc raising the threshold
    // and keeping them in the heap of each job's thread.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    pappl_system_t* system = CreatePrinterSystem();
    if (!system)
        return 1;
    {
        PrinterWatch watch(system);
        papplSystemRun(system);
    }
    papplSystemDelete(system);
    PrinterLibrary::instance().stop();
    return 0;
}
