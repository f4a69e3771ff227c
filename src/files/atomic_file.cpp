#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/file_descriptor.h"
#include "files/file_messages.h"

namespace torv::files {
namespace {

/// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!kept_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

Failure WriteFailure(const std::filesystem::path& target, int error) {
    return Failure{"Не удалось записать файл " + QuotedFileName(target) + ": " +
                   SystemErrorText(error)};
}

mode_t NewFileMode(const std::filesystem::path& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

Result<Done> WriteFileAtomically(
    const std::filesystem::path& target,
    const std::function<Result<Done>(const std::filesystem::path& temporary)>& write) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FileDescriptor created(::mkstemp(name.data()));
    if (created.get() < 0) return WriteFailure(target, errno);
    TemporaryFile temporary(name.data());
    const mode_t mode = NewFileMode(target);
    if (!created.close()) return WriteFailure(target, errno);

    Result<Done> written = write(temporary.path());
    if (!written) return written;

    // The content must be on the disk before the rename makes it the file.
    FileDescriptor file(::open(temporary.path().c_str(), O_RDWR | O_CLOEXEC));
    if (file.get() < 0) return WriteFailure(target, errno);
    if (::fchmod(file.get(), mode) != 0 || ::fsync(file.get()) != 0 || !file.close()) {
        return WriteFailure(target, errno);
    }
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        return WriteFailure(target, errno);
    }
    temporary.keep();
    // The rename itself is on the disk once the folder is.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return Done{};
}

Result<Done> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    return WriteFileAtomically(target, [&](const std::filesystem::path& temporary) -> Result<Done> {
        FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        if (file.get() < 0 || !WriteAll(file.get(), bytes) || !file.close()) {
            return WriteFailure(target, errno);
        }
        return Done{};
    });
}

}  // namespace torv::files
