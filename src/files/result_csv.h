#pragma once

#include <string>
#include <vector>

#include "calc/run/run_record.h"
#include "files/result_export.h"

namespace torv::files {

/// The result table as CSV for a spreadsheet in the user's country: UTF-8
/// with a byte order mark (so that spreadsheets do not guess another
/// encoding), ';' between fields and the decimal comma when the user's
/// decimal separator is a comma, otherwise ','; dates in the user's short
/// date format, values with the digits that give back the run's doubles.
/// The fields as one CSV line, ended by CR LF, each quoted per RFC 4180 when
/// it holds the separator, a quote or a line end.
std::string CsvLine(const std::vector<std::string>& fields, char separator);

/// The field separator of the CSV files written for `settings`: ';' where
/// the decimal separator is a comma, as spreadsheets expect.
char CsvSeparator(const RegionalSettings& settings);

std::string ResultsCsv(const RunRecord& record, const ExportHeaders& headers,
                       const RegionalSettings& settings);

}  // namespace torv::files
