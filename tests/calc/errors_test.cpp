/*
 * Tests how a message is finished for the error box, how the title comes from the program's path,
 * and the floating-point messages.
 */
#include "calc/errors.h"

#include <gtest/gtest.h>

namespace torv {
namespace {

TEST(ErrorBoxText, AddsAPeriodUnlessTheMessageEndsInPunctuation) {
    // A period is added unless the message is empty or ends in a period, blank, comma, quote or
    // tab; a slash or colon still gets one.
    const std::pair<std::string, std::string> cases[] = {
        {"'12 ' is not a valid integer value", "'12 ' is not a valid integer value."},
        {"Floating point overflow", "Floating point overflow."},
        {"", ""},
        {"ends with a period.", "ends with a period."},
        {"ends with a blank ", "ends with a blank "},
        {"ends with a comma,", "ends with a comma,"},
        {"ends with a quote'", "ends with a quote'"},
        {"ends with a slash/", "ends with a slash/."},
        {"ends with a colon:", "ends with a colon:."},
        {"ends with a tab\t", "ends with a tab\t"},
        {"Русский текст", "Русский текст."},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

TEST(ApplicationTitle, FromTheProgramFileName) {
    // The title is the file name after either separator, up to its first dot, capitalised and
    // otherwise lower-case, Cyrillic included; a name starting with a dot gives an empty title.
    const std::pair<std::string, std::string> cases[] = {
        {"MYTOOL.V2.EXE", "Mytool"},    {"C:\\Programs\\MYTOOL.V2.EXE", "Mytool"},
        {"/usr/bin/torv", "torv"},      {"/opt/x/TorV-Cli", "Torv-cli"},
        {"ПРОГРАММА.exe", "Программа"}, {".hidden", ""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(ApplicationTitle(path), title) << path;
}

TEST(Errors, FloatingPointMessages) {
    EXPECT_STREQ(InvalidOpError().what(), "Invalid floating point operation");
    EXPECT_STREQ(ZeroDivideError().what(), "Floating point division by zero");
    EXPECT_STREQ(OverflowError().what(), "Floating point overflow");
}

}  // namespace
}  // namespace torv
