/*
 * Turns a file's bytes into UTF-8 text with the program's own decoders: a validator for UTF-8, a
 * converter for UTF-16 in either byte order, and a table lookup for three single-byte Cyrillic
 * code pages, all of which write through AppendUtf8. DecodeText guesses the encoding from a byte
 * order mark or, without one, tries UTF-8 and then Windows-1251. DecodeTextAs applies the encoding
 * the user chose, and EncodingName supplies the name used in its failure message.
 */
#include "files/import/text_encoding.h"

#include <array>
#include <optional>

namespace torv::files {
namespace {

// The decoding is the program's own, from tables, so that a file reads the
// same on every system whatever converters it has installed.

/// The characters of bytes 0x80-0xFF of a single-byte Cyrillic code page;
/// 0 marks a byte the code page leaves undefined.
using UpperHalf = std::array<char16_t, 128>;

constexpr UpperHalf kWindows1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

constexpr UpperHalf kKoi8r = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580,
    0x2584, 0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550, 0x2551, 0x2552, 0x0451,
    0x2553, 0x2554, 0x2555, 0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569,
    0x256A, 0x256B, 0x256C, 0x00A9, 0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441,
    0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, 0x0425, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

constexpr UpperHalf kCp866 = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Encodes one code point in 1 to 4 bytes, chosen by its range; for example, U+0416 is below 0x800,
// so it becomes 0xC0 | (0x416 >> 6) = 0xD0 followed by 0x80 | 0x16 = 0x96. Callers pass no value
// above U+10FFFF, the most that four bytes hold.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Bytes below 0x80 are copied as they are; every other byte is looked up in the upper half, and a
// byte the code page leaves undefined fails the whole text.
std::optional<std::string> FromSingleByte(std::string_view bytes, const UpperHalf& upper) {
    std::string out;
    // Twice the input size is only a first guess; the string grows past it when needed.
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80) {
            out += byte;
            continue;
        }
        const char16_t c = upper[b - 0x80];
        if (c == 0) return std::nullopt;
        AppendUtf8(out, c);
    }
    return out;
}

/// The bytes themselves when they are well-formed UTF-8: no overlong form,
/// no surrogate, nothing beyond U+10FFFF, no sequence cut short.
std::optional<std::string> CheckedUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // A lead byte from 0xC2 up excludes overlong two-byte forms. After 0xE0 or 0xF0 the second
        // byte must be higher, which excludes overlong three- and four-byte forms. After 0xED it
        // must be lower, which excludes surrogates, and after 0xF4 it must be at most 0x8F, which
        // keeps the value within U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            // Continuation bytes 0x80-0xBF and the lead bytes 0xC0, 0xC1 and 0xF5-0xFF cannot
            // start a character.
            return std::nullopt;
        }
        // The length is checked first, so a sequence cut off by the end of the text is refused
        // without reading past it; the bytes after the second need only the 10xxxxxx pattern.
        if (i + length > n || at(i + 1) < low || at(i + 1) > high) return std::nullopt;
        for (std::size_t k = 2; k < length; ++k) {
            if ((at(i + k) & 0xC0) != 0x80) return std::nullopt;
        }
        i += length;
    }
    return std::string(bytes);
}

/// UTF-16 in either byte order; a lone surrogate or an odd last byte is
/// invalid.
std::optional<std::string> FromUtf16(std::string_view bytes, bool bigEndian) {
    // Units are two bytes each, so a text of odd length can never be whole UTF-16.
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    const auto unit = [&](std::size_t k) {
        const auto a = static_cast<unsigned char>(bytes[k]);
        const auto b = static_cast<unsigned char>(bytes[k + 1]);
        // bigEndian decides which of the two bytes is the high one.
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A low surrogate with no high one before it is invalid.
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // The low surrogate must follow within the text.
            if (i + 4 > bytes.size()) return std::nullopt;
            const char32_t next = unit(i + 2);
            if (next < 0xDC00 || next > 0xDFFF) return std::nullopt;
            // A high and a low surrogate form one code point: D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600, and the extra 2 skips the low unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            i += 2;
        }
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace

Result<DecodedText> DecodeText(std::string_view bytes) {
    // A byte order mark settles the encoding outright: the rest must decode in that encoding or
    // the file fails, with no fallback to another encoding.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        if (auto text = CheckedUtf8(bytes)) {
            return DecodedText{std::move(*text), TextEncoding::Utf8WithBom};
        }
        return Failure{
            "файл помечен как текст в кодировке UTF-8, но содержит байты, "
            "недопустимые в этой кодировке"};
    }
    // The little-endian mark is checked first; the two marks differ only in byte order, so at most
    // one can match.
    const bool littleEndian = bytes.starts_with("\xFF\xFE");
    if (littleEndian || bytes.starts_with("\xFE\xFF")) {
        bytes.remove_prefix(2);
        if (auto text = FromUtf16(bytes, !littleEndian)) {
            return DecodedText{std::move(*text), TextEncoding::Utf16};
        }
        return Failure{
            "файл помечен как текст в кодировке UTF-16, но содержит байты, "
            "недопустимые в этой кодировке"};
    }
    // Without a mark, UTF-8 is tried before Windows-1251, because the single-byte table accepts
    // every byte it defines and would take UTF-8 text too; plain ASCII is therefore reported as
    // Utf8.
    if (auto text = CheckedUtf8(bytes)) {
        return DecodedText{std::move(*text), TextEncoding::Utf8};
    }
    // KOI8-R and CP866 are never guessed; only DecodeTextAs reads them.
    if (auto text = FromSingleByte(bytes, kWindows1251)) {
        return DecodedText{std::move(*text), TextEncoding::Windows1251};
    }
    return Failure{"текст файла не в кодировке UTF-8 и не в Windows-1251"};
}

Result<DecodedText> DecodeTextAs(std::string_view bytes, TextEncoding encoding) {
    std::optional<std::string> text;
    switch (encoding) {
        case TextEncoding::Utf8:
        case TextEncoding::Utf8WithBom:
            // Either UTF-8 choice reads a file with or without a mark; the encoding reported is
            // Utf8WithBom only when the mark was there.
            if (bytes.starts_with("\xEF\xBB\xBF")) {
                bytes.remove_prefix(3);
                encoding = TextEncoding::Utf8WithBom;
            }
            text = CheckedUtf8(bytes);
            break;
        case TextEncoding::Utf16: {
            // Without a mark, UTF-16 is read as little-endian.
            const bool bigEndian = bytes.starts_with("\xFE\xFF");
            if (bytes.starts_with("\xFF\xFE") || bigEndian) bytes.remove_prefix(2);
            text = FromUtf16(bytes, bigEndian);
            break;
        }
        case TextEncoding::Windows1251:
            text = FromSingleByte(bytes, kWindows1251);
            break;
        case TextEncoding::Koi8r:
            text = FromSingleByte(bytes, kKoi8r);
            break;
        case TextEncoding::Cp866:
            text = FromSingleByte(bytes, kCp866);
            break;
    }
    if (text) return DecodedText{std::move(*text), encoding};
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
    // Reached only for a value outside the enumerators.
    return "UTF-8";
}

}  // namespace torv::files
