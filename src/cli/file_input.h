#pragma once

#include <string>

#include "cli_options.h"
#include "files/file_result.h"
#include "form/form_texts.h"

namespace torv::cli {

// The inputs torv-cli takes from the window's files: a saved session and a
// table of events read with the window's importer.

/// A session file read whole.
files::Result<FormTexts> ReadSessionFile(const std::string& path);

/// The count a run of the session reads: the one its table was confirmed
/// with, else its count field.
std::string SessionCountText(const FormTexts& session);

/// Whether FILE is read as a table of events rather than as TSV lines.
bool ReadsEventTable(const CliOptions& options);

}  // namespace torv::cli
