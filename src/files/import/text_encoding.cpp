#include "files/import/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <optional>

namespace torv::files {
namespace {

/// `bytes` converted from `from` to UTF-8, or nothing when they are not
/// valid in `from`.
std::optional<std::string> ConvertToUtf8(std::string_view bytes, const char* from) {
    iconv_t cd = ::iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    out.resize(bytes.size() * 2 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t done = 0;
    bool valid = true;
    while (inLeft > 0) {
        char* outPtr = out.data() + done;
        std::size_t outLeft = out.size() - done;
        const std::size_t r = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        done = out.size() - outLeft;
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        valid = false;  // EILSEQ or a truncated sequence at the end
        break;
    }
    ::iconv_close(cd);
    if (!valid) return std::nullopt;
    out.resize(done);
    return out;
}

}  // namespace

Result<DecodedText> DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        if (auto text = ConvertToUtf8(bytes, "UTF-8")) {
            return DecodedText{std::move(*text), TextEncoding::Utf8WithBom};
        }
        return Failure{
            "файл помечен как текст в кодировке UTF-8, но содержит байты, "
            "недопустимые в этой кодировке"};
    }
    const bool littleEndian = bytes.starts_with("\xFF\xFE");
    if (littleEndian || bytes.starts_with("\xFE\xFF")) {
        bytes.remove_prefix(2);
        if (auto text = ConvertToUtf8(bytes, littleEndian ? "UTF-16LE" : "UTF-16BE")) {
            return DecodedText{std::move(*text), TextEncoding::Utf16};
        }
        return Failure{
            "файл помечен как текст в кодировке UTF-16, но содержит байты, "
            "недопустимые в этой кодировке"};
    }
    if (auto text = ConvertToUtf8(bytes, "UTF-8")) {
        return DecodedText{std::move(*text), TextEncoding::Utf8};
    }
    if (auto text = ConvertToUtf8(bytes, "WINDOWS-1251")) {
        return DecodedText{std::move(*text), TextEncoding::Windows1251};
    }
    return Failure{"текст файла не в кодировке UTF-8 и не в Windows-1251"};
}

Result<DecodedText> DecodeTextAs(std::string_view bytes, TextEncoding encoding) {
    const char* from = "UTF-8";
    switch (encoding) {
        case TextEncoding::Utf8:
        case TextEncoding::Utf8WithBom:
            if (bytes.starts_with("\xEF\xBB\xBF")) {
                bytes.remove_prefix(3);
                encoding = TextEncoding::Utf8WithBom;
            }
            break;
        case TextEncoding::Utf16:
            from = "UTF-16LE";
            if (bytes.starts_with("\xFE\xFF")) from = "UTF-16BE";
            if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
                bytes.remove_prefix(2);
            break;
        case TextEncoding::Windows1251:
            from = "WINDOWS-1251";
            break;
        case TextEncoding::Koi8r:
            from = "KOI8-R";
            break;
        case TextEncoding::Cp866:
            from = "CP866";
            break;
    }
    if (auto text = ConvertToUtf8(bytes, from)) return DecodedText{std::move(*text), encoding};
    return Failure{"в файле есть байты, недопустимые в кодировке " +
                   std::string(EncodingName(encoding))};
}

std::string_view EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf8WithBom:
            return "UTF-8 (с меткой BOM)";
        case TextEncoding::Utf16:
            return "UTF-16";
        case TextEncoding::Windows1251:
            return "Windows-1251";
        case TextEncoding::Koi8r:
            return "KOI8-R";
        case TextEncoding::Cp866:
            return "DOS (866)";
    }
    return "UTF-8";
}

}  // namespace torv::files
