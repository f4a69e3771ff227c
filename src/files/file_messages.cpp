#include "files/file_messages.h"

#include <cerrno>
#include <cstring>

namespace torv::files {

std::string SystemErrorText(int error) {
    switch (error) {
        case ENOENT:
            return "нет такого файла или папки";
        case EACCES:
        case EPERM:
            return "нет прав доступа";
        case EISDIR:
            return "это папка, а не файл";
        case ENOTDIR:
            return "в пути есть файл там, где должна быть папка";
        case ENOSPC:
            return "на диске нет места";
        case EDQUOT:
            return "исчерпана дисковая квота";
        case EROFS:
            return "диск доступен только для чтения";
        case ENAMETOOLONG:
            return "слишком длинное имя";
        case EIO:
            return "ошибка ввода-вывода";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case ENOMEM:
            return "недостаточно памяти";
        case EXDEV:
            return "временный файл оказался на другом диске";
        default:
            return std::string("системная ошибка ") + std::to_string(error) + " (" +
                   std::strerror(error) + ")";
    }
}

std::string QuotedFileName(const std::filesystem::path& path) {
    return "«" + path.filename().string() + "»";
}

}  // namespace torv::files
