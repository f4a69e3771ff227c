#include "files/import/xml_events.h"

#include <expat.h>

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

Result<Done> ParseXml(std::string_view xml, XmlEvents& events, std::string_view part) {
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                         XML_ParserFree);
    if (!parser) return Failure{"для чтения книги не хватает памяти"};
    XML_SetUserData(parser.get(), &events);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            static_cast<XmlEvents*>(data)->start(LocalName(name), attributes);
        },
        [](void* data, const XML_Char* name) {
            static_cast<XmlEvents*>(data)->end(LocalName(name));
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        static_cast<XmlEvents*>(data)->text(
            std::string_view(text, static_cast<std::size_t>(length)));
    });
    // Parsed in pieces: expat takes an int length.
    constexpr std::size_t kPiece = 1 << 24;
    bool last = false;
    while (!last) {
        const std::size_t n = std::min(xml.size(), kPiece);
        last = n == xml.size();
        if (XML_Parse(parser.get(), xml.data(), static_cast<int>(n), last) != XML_STATUS_OK) {
            return Failure{"файл поврежден: часть книги «" + std::string(part) +
                           "» не читается (ошибка разметки XML в строке " +
                           std::to_string(XML_GetCurrentLineNumber(parser.get())) + ")"};
        }
        xml.remove_prefix(n);
    }
    return Done{};
}

}  // namespace torv::files
