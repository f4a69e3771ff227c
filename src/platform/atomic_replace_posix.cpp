// Replaces on POSIX systems.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/atomic_replace.h"
#include "platform/atomic_replace_hook.h"
#include "platform/file_descriptor.h"
#include "platform/write_destination_posix.h"

namespace torv::platform {
namespace {

/// The temporary file's name inside its private folder.
constexpr const char* kFileName = "content";

/// The permission bits the new file gets, or why the target is refused.
std::variant<mode_t, ReplaceFailure> NewFileMode(const WriteDestination& destination) {
    if (!destination.existing) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }
    const struct stat& existing = *destination.existing;
    if (!S_ISREG(existing.st_mode)) {
        return ReplaceFailure::Of(ReplaceFailure::Kind::NotRegularFile);
    }
    // As an editor refuses it, whoever runs it: the administrator too.
    const bool writable = ::geteuid() == 0 ? (existing.st_mode & 0222) != 0
                                           : ::faccessat(destination.folder.get(),
                                                         destination.name.c_str(), W_OK, 0) == 0;
    if (!writable) {
        return ReplaceFailure::Of(ReplaceFailure::Kind::ReadOnly);
    }
    return static_cast<mode_t>(existing.st_mode & 0777);
}

/// Gives the new file the old one's owner and group. Where the writer may
/// not, the file is refused when it belongs to someone else (replaced, it
/// would become the writer's, out of its owner's reach); a file of the
/// writer's own keeps the group the system gives it.
std::optional<ReplaceFailure> KeepOwner(int file, const std::optional<struct stat>& existing) {
    if (!existing) return std::nullopt;
    struct stat made {};
    if (::fstat(file, &made) != 0) return ReplaceFailure::System(errno);
    if (made.st_uid == existing->st_uid && made.st_gid == existing->st_gid) return std::nullopt;
    if (::fchown(file, existing->st_uid, existing->st_gid) == 0) return std::nullopt;
    if (existing->st_uid != made.st_uid)
        return ReplaceFailure::Of(ReplaceFailure::Kind::ForeignOwner);
    return std::nullopt;
}

/// The private folder and the file in it, removed unless renamed away.
class TemporaryFolder {
public:
    TemporaryFolder(int parent, std::string name, FileDescriptor folder)
        : parent_(parent), name_(std::move(name)), folder_(std::move(folder)) {}
    ~TemporaryFolder() {
        if (hasFile_) ::unlinkat(folder_.get(), kFileName, 0);
        // Whatever a by-name writer left beside it (a library's own
        // temporary file).
        RemoveEntries();
        ::unlinkat(parent_, name_.c_str(), AT_REMOVEDIR);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    int fd() const { return folder_.get(); }
    const std::string& name() const { return name_; }
    void fileCreated() { hasFile_ = true; }
    void fileRenamed() { hasFile_ = false; }

private:
    void RemoveEntries();

    int parent_;
    std::string name_;
    FileDescriptor folder_;
    bool hasFile_ = false;
};

void TemporaryFolder::RemoveEntries() {
    const int fd = ::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    std::error_code ignored;
    const std::filesystem::path self = "/proc/self/fd/" + std::to_string(fd);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(self, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    for (const std::string& name : names) ::unlinkat(fd, name.c_str(), 0);
    ::close(fd);
}

/// A private folder made in the target's folder `parent`.
std::variant<std::unique_ptr<TemporaryFolder>, ReplaceFailure> MakeTemporaryFolder(int parent) {
    // Named through the folder's descriptor: no link is followed on the way.
    std::string pattern =
        "/proc/self/fd/" + std::to_string(parent) + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return ReplaceFailure::System(errno);
    const std::string leaf = std::filesystem::path(name.data()).filename().string();
    FileDescriptor fd(
        ::openat(parent, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        ::unlinkat(parent, leaf.c_str(), AT_REMOVEDIR);
        return ReplaceFailure::System(error);
    }
    return std::make_unique<TemporaryFolder>(parent, leaf, std::move(fd));
}

/// A path to the temporary file that leads through the folder's descriptor,
/// whatever is done meanwhile to the folder's name.
std::filesystem::path PathThrough(const TemporaryFolder& folder) {
    return "/proc/self/fd/" + std::to_string(folder.fd()) + "/" + kFileName;
}

/// The replace of `target`, its content given by `fill(folder, file)`, which
/// leaves the temporary file's descriptor in `file`.
std::optional<ReplaceFailure> ReplaceThroughTemporary(
    const std::filesystem::path& target,
    const std::function<std::optional<ReplaceFailure>(TemporaryFolder& folder,
                                                      FileDescriptor& file)>& fill) {
    const auto found = FindWriteDestination(target);
    if (const auto* failure = std::get_if<ReplaceFailure>(&found)) return *failure;
    const WriteDestination& destination = std::get<WriteDestination>(found);
    const auto mode = NewFileMode(destination);
    if (const auto* failure = std::get_if<ReplaceFailure>(&mode)) return *failure;

    const int parent = destination.folder.get();
    auto made = MakeTemporaryFolder(parent);
    if (const auto* failure = std::get_if<ReplaceFailure>(&made)) return *failure;
    TemporaryFolder& temporary = *std::get<std::unique_ptr<TemporaryFolder>>(made);

    FileDescriptor file(-1);
    if (auto failed = fill(temporary, file)) return failed;

    // The content must be on the disk before the rename makes it the file,
    // and the name must still be the file that was written.
    struct stat written {};
    struct stat named {};
    if (::fstat(file.get(), &written) != 0) return ReplaceFailure::System(errno);
    if (::fstatat(temporary.fd(), kFileName, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != written.st_dev || named.st_ino != written.st_ino ||
        !S_ISREG(written.st_mode)) {
        return ReplaceFailure::Of(ReplaceFailure::Kind::SwappedTemporary);
    }
    if (auto failed = KeepOwner(file.get(), destination.existing)) return failed;
    if (::fchmod(file.get(), std::get<mode_t>(mode)) != 0 || ::fsync(file.get()) != 0 ||
        !file.close()) {
        return ReplaceFailure::System(errno);
    }
    if (::renameat(temporary.fd(), kFileName, parent, destination.name.c_str()) != 0) {
        return ReplaceFailure::System(errno);
    }
    temporary.fileRenamed();
    // The rename itself is on the disk once the folder is (the folder was
    // opened for its path only, which cannot be synced).
    const FileDescriptor synced(::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (synced.get() >= 0) ::fsync(synced.get());
    return std::nullopt;
}

/// Creates the temporary file, mode 0600, and tells the test hook.
bool CreateFile(TemporaryFolder& folder, FileDescriptor& file) {
    file = FileDescriptor(
        ::openat(folder.fd(), kFileName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) return false;
    folder.fileCreated();
    if (AfterCreateHook()) {
        AfterCreateHook()("/proc/self/fd/" + std::to_string(folder.fd()), kFileName);
    }
    return true;
}

}  // namespace

std::optional<ReplaceFailure> ReplaceThroughDescriptor(const std::filesystem::path& target,
                                                       const DescriptorFiller& fill) {
    return ReplaceThroughTemporary(
        target,
        [&](TemporaryFolder& folder, FileDescriptor& file) -> std::optional<ReplaceFailure> {
            if (!CreateFile(folder, file)) return ReplaceFailure::System(errno);
            if (!fill(file.get())) return ReplaceFailure::Of(ReplaceFailure::Kind::Filler);
            return std::nullopt;
        });
}

std::optional<ReplaceFailure> ReplaceByPath(const std::filesystem::path& target,
                                            const PathFiller& fill) {
    return ReplaceThroughTemporary(
        target,
        [&](TemporaryFolder& folder, FileDescriptor& file) -> std::optional<ReplaceFailure> {
            if (!CreateFile(folder, file)) return ReplaceFailure::System(errno);
            if (!fill(PathThrough(folder))) return ReplaceFailure::Of(ReplaceFailure::Kind::Filler);
            // The filler may have replaced the file (a library writing its own
            // temporary file and renaming it): the descriptor is the one there
            // now, opened without following a link.
            file =
                FileDescriptor(::openat(folder.fd(), kFileName, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
            if (file.get() < 0) return ReplaceFailure::System(errno);
            return std::nullopt;
        });
}

bool IsLeftoverKind(const std::filesystem::directory_entry& entry, std::error_code& failed) {
    return entry.is_directory(failed);
}

}  // namespace torv::platform
