/*
 * Names both the style and the headless platform "windows".
 */
#include "platform/toolkit_names.h"

namespace torv::platform {

const char* WindowStyleName() {
    return "windows";
}

const char* HeadlessPlatformName() {
    return "windows";
}

}  // namespace torv::platform
