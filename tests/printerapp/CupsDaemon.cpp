#include "CupsDaemon.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace framewise::test {

namespace {

using namespace std::chrono_literals;

constexpr char Cupsd[] = "/usr/sbin/cupsd";

// cupsd run by root runs its filters as lp, which must reach the spool.
void GiveSpoolToLp(const std::filesystem::path& root)
{
    const passwd* lp = getpwnam("lp");
    if (getuid() != 0 || !lp)
        return;
    using std::filesystem::perms;
    std::filesystem::permissions(root, perms::owner_all | perms::group_exec | perms::others_exec);
    for (const char* sub : {"spool", "spool/tmp", "cache"})
        if (chown((root / sub).c_str(), lp->pw_uid, lp->pw_gid) != 0)
            return;
}

}  // namespace

CupsDaemon::CupsDaemon()
{
    if (access(Cupsd, X_OK) != 0)
        return;
    const auto& root = folder_.path();
    for (const char* sub : {"etc/ppd", "etc/ssl", "spool/tmp", "cache", "log", "run"})
        std::filesystem::create_directories(root / sub);
    std::ofstream(root / "etc/cupsd.conf") << "Listen " << (root / "run/cups.sock").string() << "\n"
                                           << "LogLevel debug\nBrowsing Off\nWebInterface No\n"
                                           << "DefaultAuthType None\n"
                                           << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                           << "  </Limit>\n</Policy>\n";
    std::ofstream files(root / "etc/cups-files.conf");
    files << "ServerRoot " << (root / "etc").string() << "\nRequestRoot " << (root / "spool").string()
          << "\nTempDir " << (root / "spool/tmp").string() << "\nCacheDir " << (root / "cache").string()
          << "\nStateDir " << (root / "run").string() << "\nErrorLog " << (root / "log/error_log").string()
          << "\nAccessLog " << (root / "log/access_log").string() << "\nPageLog "
          << (root / "log/page_log").string() << "\n";
    if (getuid() == 0)
        files << "User lp\nGroup lp\n";
    files.close();
    GiveSpoolToLp(root);

    const std::string conf = (root / "etc/cupsd.conf").string();
    const std::string filesConf = (root / "etc/cups-files.conf").string();
    std::string program = Cupsd, foreground = "-f", c = "-c", s = "-s";
    char* argv[] = {program.data(), foreground.data(), c.data(), const_cast<char*>(conf.c_str()),
                    s.data(), const_cast<char*>(filesConf.c_str()), nullptr};
    if (posix_spawn(&pid_, Cupsd, nullptr, nullptr, argv, environ) != 0) {
        pid_ = -1;
        return;
    }
    std::string output;
    for (int i = 0; i < 100; ++i) {
        if (run("lpstat -r", output) == 0 && output.find("is running") != std::string::npos)
            return;
        std::this_thread::sleep_for(100ms);
    }
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

CupsDaemon::~CupsDaemon()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_)
            return;
        std::this_thread::sleep_for(50ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

int CupsDaemon::run(const std::string& command, std::string& output) const
{
    const std::string line = "CUPS_SERVER=" + (folder_.path() / "run/cups.sock").string() + " " + command + " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    output.clear();
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string CupsDaemon::log() const
{
    std::ifstream file(folder_.path() / "log/error_log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace framewise::test
