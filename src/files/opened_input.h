#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "files/file_result.h"
#include "files/import/opened_table.h"
#include "text/form_texts.h"

namespace torv::files {

/// A file opened as input, told by its content: a session the window saved,
/// or the cells of a table of events (CSV, TSV, text, .xlsx, .ods).
struct OpenedInput {
    std::optional<FormTexts> session;
    std::optional<OpenedTable> table;
};

/// The input in `bytes`, read from the file `name`, as the window and
/// torv-cli both open one; `reading` chooses a workbook's sheet. The
/// failure says what is wrong with the content (a damaged session, a table
/// that does not read), for the caller to name the file as it names it.
Result<OpenedInput> OpenInput(const std::filesystem::path& name, std::string_view bytes,
                              const SourceReading& reading = {});

}  // namespace torv::files
