#include "platform/write_destination_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string_view>
#include <vector>

namespace torv::platform {
namespace {

/// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

/// The names of a path, in order. A path ending in "/" names a folder: it
/// ends in ".", which a file's write refuses.
void PushNames(std::string_view text, std::deque<std::string>& names) {
    std::deque<std::string> front;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        if (end > start) front.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (!text.empty() && text.back() == '/') front.emplace_back(".");
    names.insert(names.begin(), front.begin(), front.end());
}

/// The kernel's rule for following a link (fs/namei.c, may_follow_link): any
/// link outside a sticky world-writable folder, and there only the writer's
/// own links and those of the folder's owner.
bool MayFollow(const struct stat& folder, const struct stat& link) {
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & kShared) != kShared) return true;
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

FileDescriptor OpenFolder(int at, const char* name) {
    return FileDescriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

/// The text of the link `name` in `folder`.
std::variant<std::string, ReplaceFailure> LinkText(int folder, const std::string& name,
                                                   const struct stat& link) {
    std::vector<char> buffer(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 1);
    const ssize_t length = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (length < 0) return ReplaceFailure::System(errno);
    // An empty link leads nowhere, as the kernel says of it.
    if (length == 0) return ReplaceFailure::System(ENOENT);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::variant<WriteDestination, ReplaceFailure> FindWriteDestination(
    const std::filesystem::path& target) {
    const std::string& text = target.native();
    if (text.empty()) return ReplaceFailure::System(ENOENT);
    std::deque<std::string> names;
    PushNames(text, names);
    FileDescriptor folder = OpenFolder(AT_FDCWD, text.front() == '/' ? "/" : ".");
    if (folder.get() < 0) return ReplaceFailure::System(errno);
    // "/" alone names a folder.
    if (names.empty()) names.emplace_back(".");

    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        if (name == "." || name == "..") {
            // The write would be the folder itself.
            if (last) return ReplaceFailure::Of(ReplaceFailure::Kind::NotRegularFile);
            FileDescriptor next = OpenFolder(folder.get(), name.c_str());
            if (next.get() < 0) return ReplaceFailure::System(errno);
            folder = std::move(next);
            continue;
        }
        struct stat entry {};
        if (::fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && last) {
                return WriteDestination{std::move(folder), name, std::nullopt};
            }
            return ReplaceFailure::System(errno);
        }
        if (S_ISLNK(entry.st_mode)) {
            if (++links > kMaxLinks) return ReplaceFailure::System(ELOOP);
            struct stat shared {};
            if (::fstat(folder.get(), &shared) != 0) return ReplaceFailure::System(errno);
            if (!MayFollow(shared, entry))
                return ReplaceFailure::Of(ReplaceFailure::Kind::ForeignLink);
            auto read = LinkText(folder.get(), name, entry);
            if (auto* failure = std::get_if<ReplaceFailure>(&read)) return *failure;
            const std::string& link = std::get<std::string>(read);
            if (link.front() == '/') {
                folder = OpenFolder(AT_FDCWD, "/");
                if (folder.get() < 0) return ReplaceFailure::System(errno);
            }
            PushNames(link, names);
            continue;
        }
        if (last) return WriteDestination{std::move(folder), name, entry};
        if (!S_ISDIR(entry.st_mode)) return ReplaceFailure::System(ENOTDIR);
        FileDescriptor next = OpenFolder(folder.get(), name.c_str());
        if (next.get() < 0) return ReplaceFailure::System(errno);
        folder = std::move(next);
    }
    // Only a link whose text is all slashes ends here: a folder.
    return ReplaceFailure::Of(ReplaceFailure::Kind::NotRegularFile);
}

}  // namespace torv::platform
