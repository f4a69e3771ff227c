#pragma once

#include <string>
#include <string_view>

#include "files/file_result.h"
#include "text/form_texts.h"

namespace torv::files {

/// The version of the session format this program writes; it reads it and
/// every earlier one.
inline constexpr int kSessionFormatVersion = 1;

/// The session as a JSON document in UTF-8, one input row a line (the format
/// is described in the README). Rows follow each other as [date, value];
/// a row that does not follow the one before it carries its number first,
/// [row, date, value], so a table with a huge row count but few texts stays
/// small.
std::string SessionToJson(const FormTexts& session);

/// Reads a session document. A document of a newer format version, or a
/// damaged one, is refused with a message saying so.
Result<FormTexts> SessionFromJson(std::string_view json);

/// Whether the bytes are meant as a session (a JSON object) rather than a
/// table of events, so that a damaged session is reported as one.
bool LooksLikeSession(std::string_view bytes);

}  // namespace torv::files
