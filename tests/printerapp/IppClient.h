#pragma once
// A small IPP client for the tests: printer attributes, jobs and their states,
// through libcups.
#include <chrono>
#include <cups/cups.h>
#include <string>
#include <utility>
#include <vector>

namespace framewise::test {

struct JobStatus {
    int state = 0; // IPP job-state, 0 when the job is not known
    std::vector<std::string> reasons;
    std::string message;
};

class IppClient {
public:
    explicit IppClient(int port);
    ~IppClient();
    IppClient(const IppClient&) = delete;
    IppClient& operator=(const IppClient&) = delete;

    // The values of a printer attribute of the default printer, as text.
    [[nodiscard]] std::vector<std::string> printerValues(const char* name);
    // Print-Job with a file; the job id, 0 when refused.
    [[nodiscard]] int print(const std::string& file, const char* format,
                            const std::vector<std::pair<std::string, std::string>>& options = {});
    // The status of the last request.
    [[nodiscard]] ipp_status_t lastStatus() const { return last_; }
    // Requests from now on name `user`, and carry the administrator's
    // `password` when one is given.
    void actAs(const std::string& user, const std::string& password = {});
    // A printer operation without attributes (Pause-Printer, ...); its status.
    [[nodiscard]] ipp_status_t printerOperation(ipp_op_t operation);
    [[nodiscard]] JobStatus job(int id);
    [[nodiscard]] bool cancel(int id);
    // Polls until the job ends (canceled, aborted or completed) or `limit` passes.
    [[nodiscard]] JobStatus waitForEnd(int id, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Polls until the job reaches `state` or later.
    [[nodiscard]] JobStatus waitForState(int id, int state, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Polls until printer-state-reasons has `reason` (or, with present false, lacks it).
    [[nodiscard]] bool waitForReason(const std::string& reason, bool present = true,
                                     std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    ipp_t* request(ipp_op_t operation);

    http_t* http_ = nullptr;
    int port_ = 0;
    std::string uri_;
    std::string user_ = "tester";
    ipp_status_t last_ = IPP_STATUS_OK;
};

}  // namespace framewise::test
