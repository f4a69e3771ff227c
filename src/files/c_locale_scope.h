#pragma once

#include <locale.h>

#include <string>

namespace torv::files {

/// The C locale for this thread while it lives: libxlsxwriter prints the
/// numbers of its XML with printf, which would write a decimal comma under
/// the user's locale.
class CLocaleScope {
public:
#ifdef _WIN32  // the C library's locale functions differ: no uselocale on Windows
    // The Windows C library has no locale objects: the thread is given a
    // locale of its own for the scope's life.
    CLocaleScope() : previousMode_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
        if (const char* current = setlocale(LC_ALL, nullptr)) previous_ = current;
        setlocale(LC_ALL, "C");
    }
    ~CLocaleScope() {
        if (!previous_.empty()) setlocale(LC_ALL, previous_.c_str());
        _configthreadlocale(previousMode_);
    }
#else
    CLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", nullptr)) {
        if (c_) previous_ = uselocale(c_);
    }
    ~CLocaleScope() {
        if (c_) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
#endif
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
#ifdef _WIN32  // the C library's locale functions differ (above)
    int previousMode_;
    std::string previous_;
#else
    locale_t c_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
#endif
};

}  // namespace torv::files
