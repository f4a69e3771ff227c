#pragma once

namespace torv::platform {

/// The plain Russian reason for the errno values whose cause differs between
/// the systems: on Windows EBUSY and EINVAL are what a sharing violation and
/// an invalid name become (ErrnoOfWindowsError); nullptr for the others.
const char* SystemSpecificErrorText(int error);

/// The errno value that stands for a Windows error code (GetLastError),
/// EIO for the rare others. Windows only: the other systems give errno.
int ErrnoOfWindowsError(unsigned long error);

}  // namespace torv::platform
