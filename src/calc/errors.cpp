/*
 * Text for the user: error box messages and the program title.
 */
#include "calc/errors.h"

#include "calc/utf8.h"

namespace torv {

std::string ErrorBoxText(const std::string& message) {
    if (message.empty()) return message;
    const auto last = static_cast<unsigned char>(message.back());
    // A final byte at or below '.' in value, such as '.', '!' or a space, keeps the message as it
    // is.
    if (last <= '.') return message;
    return message + ".";
}

std::string ApplicationTitle(const std::string& programPath) {
    std::string name = programPath;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    if (const auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    std::u32string chars = DecodeUtf8(name);
    // From index 1 on, so "C:\Tools\TORV.EXE" becomes "TORV" and then "Torv"; the first character
    // keeps its case.
    for (std::size_t i = 1; i < chars.size(); ++i) chars[i] = ToLowerChar(chars[i]);
    return EncodeUtf8(chars);
}

}  // namespace torv
