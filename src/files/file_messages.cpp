/*
 * Builds the Russian pieces that file messages are made of: a reason for an errno value, a list
 * cut to a bounded length, a quotation cut to a fixed number of characters, and a quoted file
 * name. Each returns a plain string that callers join into a Failure message.
 */
#include "files/file_messages.h"

#include <algorithm>
#include <cerrno>

#include "files/path_text.h"
#include "platform/system_error.h"

namespace torv::files {

std::string SystemErrorText(int error) {
    // A text from the platform layer takes precedence over the errno texts below; a null pointer
    // falls through to them.
    if (const char* text = platform::SystemSpecificErrorText(error)) return text;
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
#ifdef EDQUOT
        case EDQUOT:
            return "исчерпана дисковая квота";
#endif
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
        case EEXIST:
            return "файл уже существует";
        case EFBIG:
            return "файл слишком велик для этой файловой системы";
        case ENXIO:
        case ENODEV:
            return "нет такого устройства, или у канала нет читающей стороны";
#ifdef ELOOP
        case ELOOP:
            return "в пути слишком много символических ссылок или ссылка ведет сама на себя";
#endif
        case ENOTEMPTY:
            return "папка не пуста";
        case EMLINK:
            return "у файла слишком много жестких ссылок";
#ifdef ETXTBSY
        case ETXTBSY:
            return "файл занят: это запущенная программа";
#endif
        case EAGAIN:
            return "файл временно недоступен, попробуйте еще раз";
        case EINTR:
            return "действие прервано";
        case EPIPE:
            return "канал закрыт с другой стороны";
        case ESPIPE:
            return "это канал, а не файл";
        case EBADF:
            return "файл закрыт или открыт не для этого действия";
        case ENOLCK:
            return "нет свободных блокировок файлов";
        case ENOSYS:
            return "система не поддерживает это действие";
#ifdef EOPNOTSUPP
        case EOPNOTSUPP:
            return "файловая система не поддерживает это действие";
#endif
#if defined(ENOTSUP) && defined(EOPNOTSUPP) && ENOTSUP != EOPNOTSUPP
        case ENOTSUP:
            return "файловая система не поддерживает это действие";
#endif
#ifdef EOVERFLOW
        case EOVERFLOW:
            return "файл слишком велик";
#endif
#ifdef ETIMEDOUT
        case ETIMEDOUT:
            return "диск или сеть не ответили вовремя";
#endif
#ifdef ESTALE
        case ESTALE:
            return "файл на сетевом диске больше недоступен";
#endif
#ifdef ENOMEDIUM
        case ENOMEDIUM:
            return "в устройстве нет носителя";
#endif
        case EILSEQ:
            return "в имени файла недопустимые символы";
        default:
            // The C library's text would be English: the number is what a
            // reader can look up.
            return "системная ошибка " + std::to_string(error);
    }
}

std::string ListInMessage(const std::vector<std::string>& items, const RussianNoun& rest,
                          std::string_view last) {
    // With kListedAtMost at 10 and 12 items, the first 10 are joined by ", " only, because `last`
    // is used only when nothing is counted; then " и еще " and the count 2 in the form `rest`
    // gives follow. With 3 items the result is "a, b и c".
    const std::size_t named = std::min(items.size(), kListedAtMost);
    const bool counted = named < items.size();
    std::string list;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) list += i + 1 == named && !counted ? last : std::string_view(", ");
        list += items[i];
    }
    if (counted) {
        list += " и еще " + CountOf(static_cast<int64_t>(items.size() - named), rest);
    }
    return list;
}

std::string QuotedInMessage(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::size_t characters = 0;
    // Characters are counted by their UTF-8 lead bytes. When the 41st one starts at byte i, the
    // text is cut just before it, so no multibyte character is split and exactly 40 are shown. A
    // text of 40 characters or fewer is quoted whole.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at each byte that does not continue one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == kShown) {
            return "«" + std::string(text.substr(0, i)) + "…»";
        }
    }
    return "«" + std::string(text) + "»";
}

std::string QuotedFileName(const std::filesystem::path& path) {
    // Only the last component of the path is shown, turned into text by PathText.
    return "«" + PathText(path.filename()) + "»";
}

}  // namespace torv::files
