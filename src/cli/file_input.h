#pragma once

#include <string>
#include <string_view>

#include "cli_options.h"
#include "files/file_result.h"
#include "files/import/event_table.h"
#include "text/form_texts.h"

namespace torv::cli {

// The inputs torv-cli takes from the window's files: a saved session and a
// table of events read with the window's importer.

/// A session file read whole.
files::Result<FormTexts> ReadSessionFile(const std::string& path);

/// The count a run of the session reads: the one its table was confirmed
/// with, else its count field.
std::string SessionCountText(const FormTexts& session);

/// Whether FILE is read as a table of events rather than as TSV lines: by
/// its name (.csv, .xlsx, .ods) or --input-format, because it is a
/// workbook, or because its first line starts with no date before a TAB
/// and more lines follow (a header, or another separator), as the window's
/// import reads it.
bool ReadsEventTable(const CliOptions& options, std::string_view bytes, const TextContext& context);

/// The events of a table's cells, the columns guessed as in the window's
/// import dialog, or given by --date-column, --time-column, --value-column
/// (a number from 1 or a header's text). Refused when the value column is
/// not clear, with the columns listed.
files::Result<files::ImportedEvents> EventsOfTable(const files::FileCells& table,
                                                   const CliOptions& options,
                                                   const TextContext& context);

}  // namespace torv::cli
