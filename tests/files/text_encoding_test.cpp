#include "files/import/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <iconv.h>
#endif

namespace torv::files {
namespace {

#ifndef _WIN32
/// The system converter's reading of `bytes` as `from`, or "invalid".
std::string SystemConverted(const std::string& bytes, const char* from) {
    iconv_t cd = ::iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return "no converter";
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return "invalid";
    out.resize(out.size() - outLeft);
    return out;
}

// The tables the files are decoded with give, byte for byte, what the C
// library's converter gives, undefined bytes included.
TEST(TextEncoding, SingleByteTablesAgreeWithTheSystemConverter) {
    const struct {
        TextEncoding encoding;
        const char* name;
    } pages[] = {{TextEncoding::Windows1251, "WINDOWS-1251"},
                 {TextEncoding::Koi8r, "KOI8-R"},
                 {TextEncoding::Cp866, "CP866"}};
    for (const auto& page : pages) {
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const auto decoded = DecodeTextAs(byte, page.encoding);
            EXPECT_EQ(decoded ? decoded->utf8 : "invalid", SystemConverted(byte, page.name))
                << page.name << " byte " << b;
        }
    }
}
#endif

// Malformed UTF-8 and UTF-16 are refused whole; what is well formed reads.
TEST(TextEncoding, MalformedUnicodeIsRefused) {
    const struct {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        const char* utf8;  // nullptr: refused
    } cases[] = {
        {"four-byte UTF-8", "\xF0\x9F\x98\x80 \xD0\xAF", TextEncoding::Utf8,
         "\xF0\x9F\x98\x80 \xD0\xAF"},
        {"overlong slash", "\xC0\xAF", TextEncoding::Utf8, nullptr},
        {"overlong three bytes", "\xE0\x80\xAF", TextEncoding::Utf8, nullptr},
        {"UTF-8 surrogate", "\xED\xA0\x80", TextEncoding::Utf8, nullptr},
        // Stricter than glibc's converter, which lets these through: a
        // file with them is no UTF-8 and is then read as Windows-1251.
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Utf8, nullptr},
        {"lead byte F5", "\xF5\x80\x80\x80", TextEncoding::Utf8, nullptr},
        {"five bytes", "\xF8\x88\x80\x80\x80", TextEncoding::Utf8, nullptr},
        {"cut short", "\xD0", TextEncoding::Utf8, nullptr},
        {"lone continuation", "a\x80", TextEncoding::Utf8, nullptr},
        {"UTF-16 pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), TextEncoding::Utf16,
         "\xF0\x9F\x98\x80"},
        {"UTF-16 big-endian", std::string("\xFE\xFF\x04\x2F", 4), TextEncoding::Utf16, "\xD0\xAF"},
        {"lone high surrogate",
         std::string("\xFF\xFE\x3D\xD8"
                     "a\0",
                     6),
         TextEncoding::Utf16, nullptr},
        {"lone low surrogate", std::string("\xFF\xFE\x00\xDE", 4), TextEncoding::Utf16, nullptr},
        {"odd byte count",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         TextEncoding::Utf16, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = DecodeTextAs(c.bytes, c.encoding);
        if (c.utf8) {
            ASSERT_TRUE(decoded.ok()) << decoded.error();
            EXPECT_EQ(decoded->utf8, c.utf8);
        } else {
            EXPECT_FALSE(decoded.ok());
        }
    }
    // Without a byte order mark, bytes that are not UTF-8 are Windows-1251.
    const auto guessed = DecodeText("\xCF\xF0\xE8\xEC\xE5\xF0 \xC0\xAF");
    ASSERT_TRUE(guessed.ok());
    EXPECT_EQ(guessed->encoding, TextEncoding::Windows1251);
    EXPECT_EQ(guessed->utf8, "Пример АЇ");
}

}  // namespace
}  // namespace torv::files
