/*
 * Maps the session's user type to the settings verdict. Administrators get in, ordinary users are
 * refused with a message, and any other type gets no verdict and no message.
 */
#include "session/Rights.h"

#include "res/Strings.h"
#include "session/SessionInfo.h"

namespace vantelsor {

RightsVerdict RightsFor(uint16_t userType) {
    if (userType == SessionInfo::kAdministrator) return RightsVerdict::kOpen;
    if (userType == SessionInfo::kOrdinaryUser) return RightsVerdict::kRefused;
    return RightsVerdict::kNothing;
}

const char* RightsMessage(RightsVerdict verdict) {
    return verdict == RightsVerdict::kRefused ? res::kOrdinaryUserNoSettings.text() : nullptr;
}

}  // namespace vantelsor
