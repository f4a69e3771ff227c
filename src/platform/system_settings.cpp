/*
 * Builds today's date from the local time. tm_year counts from 1900 and tm_mon from 0, hence the
 * +1900 and +1.
 */
#include "platform/system_settings.h"

namespace torv::platform {

CivilDate Today() {
    const std::tm local = LocalTimeOf(std::time(nullptr));
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace torv::platform
