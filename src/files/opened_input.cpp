/*
 * Tells a session file from a table by its content and opens it either way. Only one of the two
 * fields of the result is set.
 */
#include "files/opened_input.h"

#include <utility>

#include "files/session_file.h"
#include "files/session_format.h"

namespace torv::files {

Result<OpenedInput> OpenInput(const std::filesystem::path& name, std::string_view bytes,
                              const SourceReading& reading) {
    OpenedInput opened;
    // The session test comes first; any content it rejects is read as a table.
    if (LooksLikeSession(bytes)) {
        auto session = SessionFromFileBytes(name, bytes);
        // A session that fails to read is not retried as a table.
        if (!session) return Failure{session.error()};
        opened.session = std::move(session).value();
        return opened;
    }
    auto table = OpenTable(bytes, reading);
    if (!table) return Failure{table.error()};
    opened.table = std::move(table).value();
    return opened;
}

}  // namespace torv::files
