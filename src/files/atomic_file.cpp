/*
 * Writes a file by handing a writer callback to the platform replace routines, and turns each
 * platform failure into a Russian message. The writer's own Result is captured in a local so it
 * can be given back unchanged when the platform reports that the writer refused. WriteAll is the
 * loop that byte-content writes rely on. RemoveLeftoverTemporaryFolders clears the prefixed
 * folders that an interrupted write leaves behind. The test hook is passed straight to the
 * platform library.
 */
#include "files/atomic_file.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <vector>

#include "files/file_messages.h"
#include "files/path_text.h"
#include "platform/atomic_replace.h"

namespace torv::files {

namespace {

/// «Не удалось записать файл «name»: why», the form every refusal of a
/// write but those of a file kept as it is takes.
Failure NotWritten(const std::filesystem::path& target, const std::string& why) {
    return Failure{"Не удалось записать файл " + QuotedFileName(target) + ": " + why};
}

// Turns an errno value into its system text, then puts it in the common refusal form.
Failure WriteFailure(const std::filesystem::path& target, int error) {
    return NotWritten(target, SystemErrorText(error));
}

Failure NotRegularFileRefusal(const std::filesystem::path& target) {
    return NotWritten(target, "это не обычный файл");
}

Failure ReadOnlyRefusal(const std::filesystem::path& target) {
    return Failure{"Файл " + QuotedFileName(target) +
                   " доступен только для чтения: он не перезаписан. Снимите с него запрет "
                   "записи или выберите другое имя"};
}

Failure SwappedTemporaryFailure(const std::filesystem::path& target) {
    return NotWritten(target, "временный файл подменен во время записи");
}

Failure ForeignLinkRefusal(const std::filesystem::path& target) {
    return NotWritten(target,
                      "ссылка принадлежит другому пользователю, а в общей папке по чужим ссылкам "
                      "файлы не записываются");
}

Failure ForeignOwnerRefusal(const std::filesystem::path& target) {
    return Failure{"Файл " + QuotedFileName(target) +
                   " принадлежит другому пользователю: он не перезаписан, потому что новый файл "
                   "не может сохранить его владельца. Выберите другое имя"};
}

/// The failure of a replace in the words of the messages.
Failure Told(const platform::ReplaceFailure& failure, const std::filesystem::path& target) {
    using Kind = platform::ReplaceFailure::Kind;
    switch (failure.kind) {
        case Kind::NotRegularFile:
            return NotRegularFileRefusal(target);
        case Kind::ReadOnly:
            return ReadOnlyRefusal(target);
        case Kind::SwappedTemporary:
            return SwappedTemporaryFailure(target);
        case Kind::ForeignLink:
            return ForeignLinkRefusal(target);
        case Kind::ForeignOwner:
            return ForeignOwnerRefusal(target);
        case Kind::OldFileGone:
            // The new content is kept in the temporary file, whose name the
            // message gives.
            return NotWritten(target,
                              "прежний файл заменить не удалось, новое содержимое сохранено в "
                              "файле " +
                                  QuotedFileName(failure.kept));
        // System failures and any Filler that reaches here are told by the errno value the
        // platform stored in failure.error.
        case Kind::System:
        case Kind::Filler:
            break;
    }
    return WriteFailure(target, failure.error);
}

/// The replace's outcome: the writer's own failure when it failed.
Result<Done> Outcome(const std::optional<platform::ReplaceFailure>& failure,
                     const std::filesystem::path& target, const Result<Done>& written) {
    // No failure means the rename happened, so the writer's success is not consulted again.
    if (!failure) return Done{};
    // Filler means the writer itself returned a failure, so its own message, captured in written,
    // is given back rather than a generic one.
    if (failure->kind == platform::ReplaceFailure::Kind::Filler) return written;
    return Told(*failure, target);
}

}  // namespace

Result<Done> WriteFileAtomically(const std::filesystem::path& target,
                                 const DescriptorWriter& write) {
    Result<Done> written = Done{};
    // The callback stores the writer's full Result and reports only ok() to the platform, which
    // decides whether to go on to the rename.
    const auto failure = platform::ReplaceThroughDescriptor(target, [&](int fd) {
        written = write(fd);
        return written.ok();
    });
    return Outcome(failure, target, written);
}

Result<Done> WriteFileAtomicallyByPath(const std::filesystem::path& target,
                                       const PathWriter& write) {
    Result<Done> written = Done{};
    const auto failure = platform::ReplaceByPath(target, [&](const std::filesystem::path& path) {
        written = write(path);
        return written.ok();
    });
    return Outcome(failure, target, written);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take fewer bytes than asked, so the loop keeps going until the view is
        // empty.
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // A write interrupted by a signal is retried. Any other error stops the loop with
            // errno left as the write set it.
            if (errno == EINTR) continue;
            return false;
        }
        // Drops the bytes already written, for example 3 of 10, so the next call starts at the
        // eleventh byte's predecessor offset 3.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

Result<Done> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    return WriteFileAtomically(target, [&](int fd) -> Result<Done> {
        // errno is read right after WriteAll fails, before any other call can change it.
        if (!WriteAll(fd, bytes)) return WriteFailure(target, errno);
        return Done{};
    });
}

int RemoveLeftoverTemporaryFolders(const std::filesystem::path& folder, std::chrono::seconds age) {
    std::error_code failed;
    const auto now = std::filesystem::file_time_type::clock::now();
    std::vector<std::filesystem::path> old;
    // A folder that cannot be listed sets failed and yields no entries, so the count is 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::string name = PathText(entry.path().filename());
        const bool ours = platform::IsLeftoverKind(entry, failed);
        // Only entries whose name starts with the prefix, that the platform counts as its own
        // leftover kind and that are not symbolic links are considered, so a link is never
        // followed into another tree.
        if (name.rfind(kTemporaryFolderPrefix, 0) != 0 || !ours || entry.is_symlink(failed)) {
            continue;
        }
        const auto written = entry.last_write_time(failed);
        // With age 3600 s, a folder last written two hours ago is collected and one written ten
        // minutes ago is kept. An unreadable time skips the entry.
        if (!failed && now - written > age) old.push_back(entry.path());
    }
    int removed = 0;
    // Removal happens only after the listing ends, so the folder is not changed while it is being
    // iterated.
    for (const auto& path : old) {
        // A folder counts only if something was removed and no error was reported for that
        // removal.
        if (std::filesystem::remove_all(path, failed) > 0 && !failed) ++removed;
    }
    return removed;
}

namespace testing {
void SetAfterCreateHook(
    std::function<void(const std::filesystem::path&, const std::string&)> hook) {
    platform::testing::SetAfterCreateHook(std::move(hook));
}
}  // namespace testing

}  // namespace torv::files
