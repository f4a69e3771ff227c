/*
 * Translates Windows errors. ErrnoOfWindowsError folds GetLastError codes into errno values.
 * SystemSpecificErrorText words EBUSY and EINVAL as the sharing violation and the invalid name
 * they come from here.
 */
#include <windows.h>

#include <cerrno>

#include "platform/system_error.h"

namespace torv::platform {

const char* SystemSpecificErrorText(int error) {
    switch (error) {
        // What ErrnoOfWindowsError makes of a sharing violation.
        case EBUSY:
            return "файл открыт в другой программе";
        // EINVAL comes only from ERROR_INVALID_NAME in the mapping below.
        case EINVAL:
            return "недопустимое имя файла";
        default:
            return nullptr;
    }
}

// For example, ERROR_SHARING_VIOLATION becomes EBUSY, and any code not listed, such as
// ERROR_INVALID_HANDLE, becomes EIO.
int ErrnoOfWindowsError(unsigned long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
        // A file pending deletion cannot be opened again, so it reads as access denied.
        case ERROR_DELETE_PENDING:
            return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return EBUSY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return ENAMETOOLONG;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_INVALID_NAME:
            return EINVAL;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        default:
            return EIO;
    }
}

}  // namespace torv::platform
