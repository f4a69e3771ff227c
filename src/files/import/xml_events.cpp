/*
 * Drives the expat parser over one part of a ZIP archive while the entry is still being unpacked,
 * feeding each element start, element end and text run to an XmlEvents handler with namespace
 * prefixes stripped. The parse stops when nesting passes kXmlDepthAtMost, when the handler sets
 * refusal, or when a document type appears, and the failure message tells which of these happened.
 * LocalName, Attribute and IntegerText are the helpers the handlers use to read names and values.
 */
#include "files/import/xml_events.h"

#include <expat.h>

#include <charconv>
#include <cstring>
#include <memory>

#include "files/import/zip_entries.h"

namespace torv::files {

std::string_view LocalName(std::string_view qualified) {
    // What follows the last colon is kept: r:id gives id, and a name without a colon is returned
    // whole.
    const auto colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

const char* Attribute(const char** attributes, std::string_view localName) {
    // expat passes attributes as name and value pairs ending in a null name; the first pair whose
    // local name matches wins.
    for (; attributes && attributes[0]; attributes += 2) {
        if (LocalName(attributes[0]) == localName) return attributes[1];
    }
    return nullptr;
}

std::optional<int64_t> IntegerText(const char* text) {
    if (!text) return std::nullopt;
    const char* end = text + std::strlen(text);
    int64_t value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    // The whole text must be a base-10 integer that fits int64: 12 gives 12, while 12a, a leading
    // space or a plus sign give nothing.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

namespace {

struct Parsing {
    XmlEvents* events;
    XML_Parser parser;
    // depth counts the open elements; tooDeep tells a depth stop apart from a markup error.
    int depth = 0;
    bool tooDeep = false;
};

Parsing& ParsingOf(void* data) {
    return *static_cast<Parsing*>(data);
}

void Stop(Parsing& parsing) {
    // XML_FALSE makes the stop final, so the pending XML_Parse returns an error and ParseXmlPart
    // reports a failure.
    XML_StopParser(parsing.parser, XML_FALSE);
}

}  // namespace

Result<Done> ParseXmlPart(const ZipEntries& zip, const std::string& part, std::size_t maxBytes,
                          XmlEvents& events) {
    // The deleter frees the parser on every return path.
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                         XML_ParserFree);
    if (!parser) return Failure{"для чтения книги не хватает памяти"};
    Parsing parsing{&events, parser.get()};
    XML_SetUserData(parser.get(), &parsing);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            Parsing& p = ParsingOf(data);
            // Depth is checked before the handler is called, so an element nested too deep never
            // reaches it.
            if (++p.depth > kXmlDepthAtMost) {
                p.tooDeep = true;
                return Stop(p);
            }
            p.events->start(LocalName(name), attributes);
            // A refusal set by the handler stops the parse at this element.
            if (p.events->refusal) Stop(p);
        },
        [](void* data, const XML_Char* name) {
            Parsing& p = ParsingOf(data);
            --p.depth;
            p.events->end(LocalName(name));
            if (p.events->refusal) Stop(p);
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        ParsingOf(data).events->text(std::string_view(text, static_cast<std::size_t>(length)));
    });
    // Workbooks have no document types; one may only be there to expand
    // entities into far more text than the part holds.
    XML_SetStartDoctypeDeclHandler(
        parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            // Stopping here gives the markup failure, with the line where the declaration stands.
            Stop(ParsingOf(data));
        });
    const auto failure = [&]() -> Failure {
        // The first cause that applies is reported: depth, then the handler's refusal, and
        // otherwise the markup error's line.
        if (parsing.tooDeep) {
            return Failure{"слишком глубокая вложенность XML в части книги «" + part +
                           "»: больше " + std::to_string(kXmlDepthAtMost) + " уровней"};
        }
        if (events.refusal) return Failure{"файл поврежден: " + *events.refusal};
        return Failure{"файл поврежден: часть книги «" + part +
                       "» не читается (ошибка разметки XML в строке " +
                       std::to_string(XML_GetCurrentLineNumber(parser.get())) + ")"};
    };
    // Parsed as the entry unpacks, so that a part refused early costs no
    // more than its first pieces.
    bool failed = false;
    // Each piece is parsed as it arrives; returning false on a parse error ends the read.
    auto read = zip.read(part, maxBytes, [&](std::string_view piece) {
        failed = XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()), XML_FALSE) !=
                 XML_STATUS_OK;
        return !failed;
    });
    if (failed) return failure();
    // A read failure that no parse error caused is passed on unchanged.
    if (!read) return read;
    // The final call reports a part that ends before its root element closes.
    if (XML_Parse(parser.get(), nullptr, 0, XML_TRUE) != XML_STATUS_OK) return failure();
    return Done{};
}

}  // namespace torv::files
