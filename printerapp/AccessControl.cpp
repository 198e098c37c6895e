#include "AccessControl.h"

#include "PrinterReasons.h"

#include <array>
#include <cstring>
#include <sys/random.h>

namespace {

// The password in a Basic authorization header, empty without one.
std::string BasicPassword(pappl_client_t* client)
{
    const char* field = httpGetField(papplClientGetHTTP(client), HTTP_FIELD_AUTHORIZATION);
    if (!field || std::strncmp(field, "Basic ", 6) != 0)
        return {};
    std::array<char, 512> decoded{};
    int length = int(decoded.size());
    if (!httpDecode64_2(decoded.data(), &length, field + 6))
        return {};
    const std::string text(decoded.data(), size_t(std::max(length, 0)));
    const size_t colon = text.find(':');
    return colon == std::string::npos ? std::string() : text.substr(colon + 1);
}

// Whether `password` is the one whose "nonce~sha256(nonce:password)" is stored,
// the form PAPPL's own password page writes. (PAPPL 1.3's hash function cannot
// recompute it from the stored text: it takes the whole text as the nonce.)
bool MatchesStored(const std::string& stored, const std::string& password)
{
    const size_t tilde = stored.find('~');
    if (tilde == std::string::npos || password.empty())
        return false;
    const std::string salted = stored.substr(0, tilde) + ":" + password;
    std::array<unsigned char, 32> digest{};
    if (cupsHashData("sha2-256", salted.data(), salted.size(), digest.data(), digest.size()) != 32)
        return false;
    std::array<char, 65> hex{};
    cupsHashString(digest.data(), digest.size(), hex.data(), hex.size());
    return stored.compare(tilde + 1, std::string::npos, hex.data()) == 0;
}

bool IsAdministrator(pappl_client_t* client)
{
    std::array<char, 256> stored{};
    papplSystemGetPassword(papplClientGetSystem(client), stored.data(), stored.size());
    return MatchesStored(stored.data(), BasicPassword(client));
}

// The user a request names; PAPPL sets the client's own only after it is authorized.
const char* RequestingUser(pappl_client_t* client)
{
    const char* user = ippGetString(
        ippFindAttribute(papplClientGetRequest(client), "requesting-user-name", IPP_TAG_NAME), 0, nullptr);
    return user ? user : "";
}

bool IsOwner(pappl_client_t* client)
{
    pappl_job_t* job = papplClientGetJob(client);
    const char* user = RequestingUser(client);
    const char* owner = job ? papplJobGetUsername(job) : nullptr;
    return !job || (owner && std::strcmp(user, owner) == 0);
}

const char* OperationName(pappl_client_t* client)
{
    return papplClientGetRequest(client) ? ippOpString(papplClientGetOperation(client)) : "a web page change";
}

// pappl_auth_cb_t
http_status_t Authorize(pappl_client_t* client, const char*, gid_t, void*)
{
    const Access access = papplClientGetRequest(client) ? AccessFor(papplClientGetOperation(client))
                                                        : Access::Administrator;
    if (access == Access::Anyone)
        return HTTP_STATUS_CONTINUE;
    if (access == Access::Owner && IsOwner(client)) {
        papplLogClient(client, PAPPL_LOGLEVEL_INFO, "%s by its owner \"%s\", from %s.", OperationName(client),
                       RequestingUser(client), papplClientGetHostName(client));
        return HTTP_STATUS_CONTINUE;
    }
    if (IsAdministrator(client)) {
        papplLogClient(client, PAPPL_LOGLEVEL_INFO, "The administrator, from %s: %s.",
                       papplClientGetHostName(client), OperationName(client));
        if (papplClientGetRequest(client) && papplClientGetOperation(client) == IPP_OP_PAUSE_PRINTER)
            if (pappl_printer_t* printer = papplClientGetPrinter(client))
                KeepOperatorsPause(printer);
        return HTTP_STATUS_CONTINUE;
    }
    papplLogClient(client, PAPPL_LOGLEVEL_WARN, "Refused %s from %s (user \"%s\"): not the administrator.",
                   OperationName(client), papplClientGetHostName(client),
                   papplClientGetRequest(client) ? RequestingUser(client) : "");
    return HTTP_STATUS_UNAUTHORIZED;
}

std::string RandomPassword()
{
    static constexpr char Letters[] = "abcdefghjkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY346789";
    std::array<unsigned char, 16> random{};
    if (getrandom(random.data(), random.size(), 0) != ssize_t(random.size()))
        return {};
    std::string password;
    for (const unsigned char byte : random)
        password += Letters[byte % (sizeof Letters - 1)];
    return password;
}

} // namespace

Access AccessFor(ipp_op_t operation)
{
    switch (operation) {
    case IPP_OP_PRINT_JOB:
    case IPP_OP_VALIDATE_JOB:
    case IPP_OP_CREATE_JOB:
    case IPP_OP_GET_JOBS:
    case IPP_OP_GET_JOB_ATTRIBUTES:
    case IPP_OP_GET_PRINTER_ATTRIBUTES:
    case IPP_OP_GET_PRINTER_SUPPORTED_VALUES:
    case IPP_OP_GET_PRINTERS:
    case IPP_OP_CUPS_GET_PRINTERS:
    case IPP_OP_CUPS_GET_DEFAULT:
    case IPP_OP_GET_SYSTEM_ATTRIBUTES:
    case IPP_OP_IDENTIFY_PRINTER:
    case IPP_OP_CREATE_PRINTER_SUBSCRIPTIONS:
    case IPP_OP_CREATE_JOB_SUBSCRIPTIONS:
    case IPP_OP_GET_SUBSCRIPTION_ATTRIBUTES:
    case IPP_OP_GET_SUBSCRIPTIONS:
    case IPP_OP_RENEW_SUBSCRIPTION:
    case IPP_OP_CANCEL_SUBSCRIPTION:
    case IPP_OP_GET_NOTIFICATIONS:
        return Access::Anyone;
    case IPP_OP_SEND_DOCUMENT:
    case IPP_OP_CANCEL_JOB:
    case IPP_OP_CANCEL_MY_JOBS:
    case IPP_OP_CLOSE_JOB:
    case IPP_OP_HOLD_JOB:
    case IPP_OP_RELEASE_JOB:
        return Access::Owner;
    default:
        return Access::Administrator;
    }
}

void ControlAccess(pappl_system_t* system)
{
    papplSystemSetAuthCallback(system, "Basic", Authorize, nullptr);
}

std::string EnsureAdminPassword(pappl_system_t* system, bool renew)
{
    std::array<char, 256> stored{};
    papplSystemGetPassword(system, stored.data(), stored.size());
    if (stored[0] && !renew)
        return {};
    const std::string password = RandomPassword();
    if (password.empty())
        return {};
    std::array<char, 256> hash{};
    papplSystemHashPassword(system, nullptr, password.c_str(), hash.data(), hash.size());
    papplSystemSetPassword(system, hash.data());
    return password;
}
