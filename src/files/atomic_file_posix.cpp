// Atomic writes on POSIX systems.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "files/atomic_file.h"
#include "files/atomic_file_parts.h"
#include "files/file_descriptor.h"
#include "files/file_messages.h"

namespace torv::files {
namespace {

/// The temporary file's name inside its private folder.
constexpr const char* kFileName = "content";

/// Where a write of `target` goes: the file its chain of symbolic links
/// ends at, or the target itself.
Result<std::filesystem::path> FinalTarget(const std::filesystem::path& target) {
    std::filesystem::path path = target;
    for (int links = 0; links < 40; ++links) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) +
                                 1);
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) return WriteFailure(target, errno);
        const std::filesystem::path next(
            std::string(buffer.data(), static_cast<std::size_t>(length)));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return WriteFailure(target, ELOOP);
}

/// The permission bits the new file gets, or why the target is refused.
Result<mode_t> NewFileMode(const std::filesystem::path& target,
                           const std::filesystem::path& shown) {
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT) return WriteFailure(shown, errno);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }
    if (!S_ISREG(existing.st_mode)) {
        return NotRegularFileRefusal(shown);
    }
    // As an editor refuses it, whoever runs it: the administrator too.
    const bool writable =
        ::geteuid() == 0 ? (existing.st_mode & 0222) != 0 : ::access(target.c_str(), W_OK) == 0;
    if (!writable) {
        return ReadOnlyRefusal(shown);
    }
    return static_cast<mode_t>(existing.st_mode & 0777);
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

/// The folder of `target` opened, and a private folder made in it.
Result<std::unique_ptr<TemporaryFolder>> MakeTemporaryFolder(int parent,
                                                             const std::filesystem::path& folder,
                                                             const std::filesystem::path& shown) {
    std::string pattern = (folder / (std::string(kTemporaryFolderPrefix) + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return WriteFailure(shown, errno);
    const std::string leaf = std::filesystem::path(name.data()).filename().string();
    FileDescriptor fd(
        ::openat(parent, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        ::unlinkat(parent, leaf.c_str(), AT_REMOVEDIR);
        return WriteFailure(shown, error);
    }
    return std::make_unique<TemporaryFolder>(parent, leaf, std::move(fd));
}

/// A path to the temporary file that leads through the folder's descriptor,
/// whatever is done meanwhile to the folder's name.
std::filesystem::path PathThrough(const TemporaryFolder& folder) {
    return "/proc/self/fd/" + std::to_string(folder.fd()) + "/" + kFileName;
}

/// The write of `target`, its content given by `fill(folder, file)`, which
/// leaves the temporary file's descriptor in `file`.
Result<Done> WriteThroughTemporary(
    const std::filesystem::path& target,
    const std::function<Result<Done>(TemporaryFolder& folder, FileDescriptor& file)>& fill) {
    const auto final = FinalTarget(target);
    if (!final) return Failure{final.error()};
    const std::filesystem::path& path = *final;
    const auto mode = NewFileMode(path, target);
    if (!mode) return Failure{mode.error()};

    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    FileDescriptor parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.get() < 0) return WriteFailure(target, errno);
    auto made = MakeTemporaryFolder(parent.get(), folder, target);
    if (!made) return Failure{made.error()};
    TemporaryFolder& temporary = **made;

    FileDescriptor file(-1);
    Result<Done> filled = fill(temporary, file);
    if (!filled) return filled;

    // The content must be on the disk before the rename makes it the file,
    // and the name must still be the file that was written.
    struct stat written {};
    struct stat named {};
    if (::fstat(file.get(), &written) != 0) return WriteFailure(target, errno);
    if (::fstatat(temporary.fd(), kFileName, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != written.st_dev || named.st_ino != written.st_ino ||
        !S_ISREG(written.st_mode)) {
        return SwappedTemporaryFailure(target);
    }
    if (::fchmod(file.get(), *mode) != 0 || ::fsync(file.get()) != 0 || !file.close()) {
        return WriteFailure(target, errno);
    }
    if (::renameat(temporary.fd(), kFileName, parent.get(), path.filename().c_str()) != 0) {
        return WriteFailure(target, errno);
    }
    temporary.fileRenamed();
    // The rename itself is on the disk once the folder is.
    ::fsync(parent.get());
    return Done{};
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

Result<Done> WriteFileAtomically(const std::filesystem::path& target,
                                 const DescriptorWriter& write) {
    return WriteThroughTemporary(target, [&](TemporaryFolder& folder, FileDescriptor& file) {
        if (!CreateFile(folder, file)) return Result<Done>(WriteFailure(target, errno));
        return write(file.get());
    });
}

Result<Done> WriteFileAtomicallyByPath(const std::filesystem::path& target,
                                       const PathWriter& write) {
    return WriteThroughTemporary(target, [&](TemporaryFolder& folder, FileDescriptor& file) {
        if (!CreateFile(folder, file)) return Result<Done>(WriteFailure(target, errno));
        Result<Done> written = write(PathThrough(folder));
        if (!written) return written;
        // The writer may have replaced the file (a library writing its own
        // temporary file and renaming it): the descriptor is the one there now,
        // opened without following a link.
        file = FileDescriptor(::openat(folder.fd(), kFileName, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        if (file.get() < 0) return Result<Done>(WriteFailure(target, errno));
        return written;
    });
}

}  // namespace torv::files
