/*
 * Stubs out end requests on Windows: no pipe is made, so descriptor() stays -1 and Drain does
 * nothing.
 */
#include "platform/session_end.h"

namespace torv::platform {

EndRequests::EndRequests() = default;

EndRequests::~EndRequests() = default;

void EndRequests::Drain() {}

bool EndRequests::ComesAsWindowMessage() {
    return true;
}

}  // namespace torv::platform
