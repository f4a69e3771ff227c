/*
 * Gives the POSIX wording for EBUSY and EINVAL. Any other value gives nullptr.
 */
#include <cerrno>

#include "platform/system_error.h"

namespace torv::platform {

const char* SystemSpecificErrorText(int error) {
    switch (error) {
        case EBUSY:
            return "файл или устройство заняты";
        case EINVAL:
            return "файловая система не допускает такого имени или действия";
        default:
            return nullptr;
    }
}

}  // namespace torv::platform
