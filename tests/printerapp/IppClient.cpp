#include "IppClient.h"

#include <algorithm>
#include <thread>

namespace framewise::test {

namespace {

using namespace std::chrono_literals;

std::vector<std::string> Texts(ipp_attribute_t* attribute)
{
    std::vector<std::string> values;
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
        switch (ippGetValueTag(attribute)) {
        case IPP_TAG_INTEGER:
        case IPP_TAG_ENUM:
            values.push_back(std::to_string(ippGetInteger(attribute, i)));
            break;
        case IPP_TAG_RESOLUTION: {
            ipp_res_t units;
            int y = 0;
            values.push_back(std::to_string(ippGetResolution(attribute, i, &y, &units)) + "dpi");
            break;
        }
        default:
            const char* s = ippGetString(attribute, i, nullptr);
            values.emplace_back(s ? s : "");
        }
    }
    return values;
}

}  // namespace

IppClient::IppClient(int port) : port_(port), uri_("ipp://localhost:" + std::to_string(port) + "/ipp/print")
{
    http_ = httpConnect2("localhost", port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
}

IppClient::~IppClient()
{
    httpClose(http_);
}

ipp_t* IppClient::request(ipp_op_t operation)
{
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, user_.c_str());
    return request;
}

std::vector<std::string> IppClient::printerValues(const char* name)
{
    ipp_t* ask = request(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, name);
    ipp_t* answer = cupsDoRequest(http_, ask, "/ipp/print");
    auto values = Texts(ippFindAttribute(answer, name, IPP_TAG_ZERO));
    ippDelete(answer);
    return values;
}

int IppClient::print(const std::string& file, const char* format,
                     const std::vector<std::pair<std::string, std::string>>& options)
{
    ipp_t* ask = request(IPP_OP_PRINT_JOB);
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
    cups_option_t* parsed = nullptr;
    int count = 0;
    for (const auto& [name, value] : options)
        count = cupsAddOption(name.c_str(), value.c_str(), count, &parsed);
    cupsEncodeOptions2(ask, count, parsed, IPP_TAG_JOB);
    cupsFreeOptions(count, parsed);
    ipp_t* answer = cupsDoFileRequest(http_, ask, "/ipp/print", file.c_str());
    last_ = cupsLastError();
    const int id = ippGetInteger(ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER), 0);
    ippDelete(answer);
    return id;
}

void IppClient::actAs(const std::string& user, const std::string& password)
{
    // A fresh connection: PAPPL closes one it refused.
    httpClose(http_);
    http_ = httpConnect2("localhost", port_, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    user_ = user;
    if (password.empty())
        return;
    const std::string plain = user + ":" + password;
    char encoded[512];
    httpEncode64_2(encoded, sizeof encoded, plain.c_str(), int(plain.size()));
    httpSetAuthString(http_, "Basic", encoded);
}

ipp_status_t IppClient::printerOperation(ipp_op_t operation)
{
    ippDelete(cupsDoRequest(http_, request(operation), "/ipp/print"));
    return last_ = cupsLastError();
}

JobStatus IppClient::job(int id)
{
    ipp_t* ask = request(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddInteger(ask, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ipp_t* answer = cupsDoRequest(http_, ask, "/ipp/print");
    JobStatus status;
    status.state = ippGetInteger(ippFindAttribute(answer, "job-state", IPP_TAG_ENUM), 0);
    status.reasons = Texts(ippFindAttribute(answer, "job-state-reasons", IPP_TAG_KEYWORD));
    if (const char* message = ippGetString(ippFindAttribute(answer, "job-state-message", IPP_TAG_TEXT), 0, nullptr))
        status.message = message;
    ippDelete(answer);
    return status;
}

bool IppClient::cancel(int id)
{
    ipp_t* ask = request(IPP_OP_CANCEL_JOB);
    ippAddInteger(ask, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ippDelete(cupsDoRequest(http_, ask, "/ipp/print"));
    last_ = cupsLastError();
    return last_ <= IPP_STATUS_OK_CONFLICTING;
}

JobStatus IppClient::waitForState(int id, int state, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    JobStatus status = job(id);
    while (status.state < state && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(30ms);
        status = job(id);
    }
    return status;
}

JobStatus IppClient::waitForEnd(int id, std::chrono::milliseconds limit)
{
    return waitForState(id, IPP_JSTATE_CANCELED, limit);
}

bool IppClient::waitForReason(const std::string& reason, bool present, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto reasons = printerValues("printer-state-reasons");
        if ((std::find(reasons.begin(), reasons.end(), reason) != reasons.end()) == present)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
}

}  // namespace framewise::test
