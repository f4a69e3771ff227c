#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "text/regional_settings.h"

namespace torv::files {

/// A table of texts as a window shows it, exported by the extension: CSV
/// (UTF-8 with a byte order mark, the results' separators) or XLSX (one
/// sheet named `sheet`, the header bold; cells that are numbers in
/// `settings` written as numbers). Written atomically; the failure says why.
Result<Done> ExportTextTable(const std::vector<std::string>& headers,
                             const std::vector<std::vector<std::string>>& rows,
                             const std::string& sheet, const RegionalSettings& settings,
                             const std::filesystem::path& path);

}  // namespace torv::files
