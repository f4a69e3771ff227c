#include "files/import/xml_events.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

namespace torv::files {

std::string_view LocalName(std::string_view qualified) {
    const auto colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

const char* Attribute(const char** attributes, std::string_view localName) {
    for (; attributes && attributes[0]; attributes += 2) {
        if (LocalName(attributes[0]) == localName) return attributes[1];
    }
    return nullptr;
}

namespace {

struct Parsing {
    XmlEvents* events;
    XML_Parser parser;
};

XmlEvents& EventsOf(void* data) {
    return *static_cast<Parsing*>(data)->events;
}

}  // namespace

Result<Done> ParseXml(std::string_view xml, XmlEvents& events, std::string_view part) {
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                         XML_ParserFree);
    if (!parser) return Failure{"для чтения книги не хватает памяти"};
    Parsing parsing{&events, parser.get()};
    XML_SetUserData(parser.get(), &parsing);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            EventsOf(data).start(LocalName(name), attributes);
        },
        [](void* data, const XML_Char* name) { EventsOf(data).end(LocalName(name)); });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        EventsOf(data).text(std::string_view(text, static_cast<std::size_t>(length)));
    });
    // Workbooks have no document types; one may only be there to expand
    // entities into far more text than the part holds.
    XML_SetStartDoctypeDeclHandler(
        parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            XML_StopParser(static_cast<Parsing*>(data)->parser, XML_FALSE);
        });
    const auto damaged = [&] {
        return Failure{"файл поврежден: часть книги «" + std::string(part) +
                       "» не читается (ошибка разметки XML в строке " +
                       std::to_string(XML_GetCurrentLineNumber(parser.get())) + ")"};
    };
    // Parsed in pieces: expat takes an int length.
    constexpr std::size_t kPiece = 1 << 24;
    bool last = false;
    while (!last) {
        const std::size_t n = std::min(xml.size(), kPiece);
        last = n == xml.size();
        if (XML_Parse(parser.get(), xml.data(), static_cast<int>(n), last) != XML_STATUS_OK) {
            return damaged();
        }
        xml.remove_prefix(n);
    }
    return Done{};
}

}  // namespace torv::files
