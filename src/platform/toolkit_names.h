#pragma once

namespace torv::platform {

// What the Qt front ends ask the widget toolkit for on this system, by name,
// so that they hold no code of their own for each system.

/// The widget style of the window: Windows' classic one on Windows; empty
/// elsewhere, where the desktop's own style is kept.
const char* WindowStyleName();

/// The toolkit's platform plugin that draws without a display: "offscreen"
/// on POSIX systems; on Windows the system's own, which draws without a
/// visible window and with the system's fonts (the offscreen one there finds
/// no fonts).
const char* HeadlessPlatformName();

}  // namespace torv::platform
