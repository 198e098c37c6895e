#pragma once

#include <pappl/pappl.h>

#include <string>

// Who may do what: anyone may print and look; a job's owner may change or
// cancel it; everything else (the printer's settings, pausing, deleting,
// another's job, the web page's changes) needs the administrator's password.
void ControlAccess(pappl_system_t* system);

// The administrator's password: made at the first start, or when `renew`,
// and handed over once, as its hash alone is kept. Empty when one was set
// before and is kept.
[[nodiscard]] std::string EnsureAdminPassword(pappl_system_t* system, bool renew);

// Whether an IPP operation is open to anyone, to a job's owner, or only to
// the administrator.
enum class Access { Anyone, Owner, Administrator };
[[nodiscard]] Access AccessFor(ipp_op_t operation);
