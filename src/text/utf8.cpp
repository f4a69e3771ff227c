/*
 * Converts between UTF-8 and code points, and maps case for ASCII, Latin-1 and the basic Cyrillic
 * block. DecodeUtf8 replaces each byte that fails with U+FFFD and resumes at the next byte.
 * EncodeUtf8 writes each value in the shortest form for its size.
 */
#include "text/utf8.h"

namespace torv {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int len = 0;
        char32_t c = 0;
        if (b0 < 0x80) {
            len = 1;
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            c = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            c = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            c = b0 & 0x07;
        }
        // len stays 0 for a continuation byte or for 0xF8..0xFF, and a sequence running past the
        // end of the text also fails.
        bool ok = len > 0 && i + len <= text.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (b & 0x3F);
        }
        if (ok) {
            static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            // Overlong forms are rejected (C0 80 decodes to 0, below kMin[2] = 0x80), as are
            // values past U+10FFFF and UTF-16 surrogates.
            if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ok = false;
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the lead byte is consumed on failure, so E2 82 41 decodes to U+FFFD, U+FFFD,
            // 'A'.
            i += 1;
            continue;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

char32_t ToLowerChar(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    // À..Þ except × (U+00D7) sit 32 below their lower-case forms, and Ѐ..Џ sit 80 below ѐ..џ.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1
    if (c >= 0x410 && c <= 0x42F) return c + 32;             // А..Я
    if (c >= 0x400 && c <= 0x40F) return c + 80;             // Ѐ..Џ
    return c;
}

char32_t ToUpperChar(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    // This mirrors ToLowerChar. ÷ (U+00F7) is skipped and ÿ (U+00FF) lies outside the range, so
    // both stay as they are.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

}  // namespace torv
