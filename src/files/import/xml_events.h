#pragma once

#include <string_view>

#include "files/file_result.h"

namespace torv::files {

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
};

/// Parses `xml` whole, calling `events`; a failure names the part.
Result<Done> ParseXml(std::string_view xml, XmlEvents& events, std::string_view part);

/// The name without its prefix.
std::string_view LocalName(std::string_view qualified);
/// The value of the attribute with this local name, or null.
const char* Attribute(const char** attributes, std::string_view localName);

}  // namespace torv::files
