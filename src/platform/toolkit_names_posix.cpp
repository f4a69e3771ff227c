/*
 * Keeps the desktop's own style and draws headless with Qt's offscreen plugin.
 */
#include "platform/toolkit_names.h"

namespace torv::platform {

const char* WindowStyleName() {
    return "";
}

const char* HeadlessPlatformName() {
    return "offscreen";
}

}  // namespace torv::platform
