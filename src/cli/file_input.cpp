#include "file_input.h"

#include "calc/text/letter_case.h"
#include "files/file_bytes.h"
#include "files/session_format.h"

namespace torv::cli {

files::Result<FormTexts> ReadSessionFile(const std::string& path) {
    auto bytes = files::ReadFileBytes(path, std::size_t{256} << 20, files::FileKinds::Readable);
    if (!bytes) return files::Failure{bytes.error()};
    return files::SessionFromJson(*bytes);
}

std::string SessionCountText(const FormTexts& session) {
    return session.confirmedCount ? std::to_string(*session.confirmedCount) : session.count;
}

bool ReadsEventTable(const CliOptions& options) {
    switch (options.inputFormat) {
        case InputFormat::Csv:
            return true;
        case InputFormat::Tsv:
            return false;
        case InputFormat::ByName:
            break;
    }
    return ToLowerText(options.file).ends_with(".csv");
}

}  // namespace torv::cli
