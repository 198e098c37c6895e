#include "PrinterAppProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace framewise::test {

namespace {

using namespace std::chrono_literals;

int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free port");
    close(s);
    return ntohs(address.sin_port);
}

bool Answers(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return connected;
}

}  // namespace

PrinterAppProcess::PrinterAppProcess() : port_(FreePort())
{
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        variables.emplace_back(*e);
    variables.push_back("FRAMEWISE_PRINTER_PORT=" + std::to_string(port_));
    variables.push_back("FRAMEWISE_PRINTER_STATE=" + state_.path().string());
    std::vector<char*> env;
    for (std::string& v : variables)
        env.push_back(v.data());
    env.push_back(nullptr);

    std::string program = FRAMEWISE_PRINTER_PATH;
    std::string server = "server";
    char* argv[] = {program.data(), server.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string logFile = (state_.path() / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("framewise-printer does not start");
    for (int i = 0; i < 500 && !Answers(port_); ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("framewise-printer ended at start:\n" + log());
        }
        std::this_thread::sleep_for(20ms);
    }
}

PrinterAppProcess::~PrinterAppProcess()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 250; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_)
            return;
        std::this_thread::sleep_for(20ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

bool PrinterAppProcess::running()
{
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_)
        pid_ = -1;
    return pid_ > 0;
}

std::string PrinterAppProcess::printerUri() const
{
    return "ipp://localhost:" + std::to_string(port_) + "/ipp/print";
}

std::string PrinterAppProcess::log() const
{
    std::ifstream file(state_.path() / "server.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int RunIpptool(const std::string& arguments, std::string& output)
{
    FILE* pipe = popen(("ipptool -T 10 " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    output.clear();
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace framewise::test
