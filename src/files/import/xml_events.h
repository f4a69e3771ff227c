#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_result.h"

namespace torv::files {

class ZipEntries;

/// What a reader of one XML part of a workbook does with its elements.
/// Names are local, without their namespace prefix: the parts come from
/// many programs, which choose prefixes as they like.
class XmlEvents {
public:
    virtual ~XmlEvents() = default;
    /// `attributes` alternate names (qualified) and values, ending in null.
    virtual void start(std::string_view name, const char** attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view text) = 0;
    /// A refusal of the part's content (the message without the part's
    /// name): parsing stops at the element that raised it.
    std::optional<std::string> refusal;
};

/// Workbooks nest their elements a few levels deep; a part nested deeper is
/// refused, before its nesting costs memory.
inline constexpr int kXmlDepthAtMost = 256;

/// Parses the archive's entry `part` as it unpacks (at most `maxBytes`),
/// calling `events`; a failure names the part. Parsing stops at the first
/// refusal of `events`, which is the failure then.
Result<Done> ParseXmlPart(const ZipEntries& zip, const std::string& part, std::size_t maxBytes,
                          XmlEvents& events);

/// The name without its prefix.
std::string_view LocalName(std::string_view qualified);
/// The value of the attribute with this local name, or null.
const char* Attribute(const char** attributes, std::string_view localName);
/// A decimal integer as an attribute holds it (digits after an optional
/// minus), or nothing for any other text and for one beyond int64_t.
std::optional<int64_t> IntegerText(const char* text);

}  // namespace torv::files
