/*
 * Opens a ZIP archive held in memory and reads its entries with a cap on their unpacked size. Open
 * wraps the caller's bytes in a libzip source without copying or taking them, then opens the
 * archive read-only; the archive is shared among copies and discarded when the last copy goes. The
 * reading overload that takes a callback does the real work: it checks the entry's directory
 * record, then unpacks in 64 KiB pieces and counts them against the cap. The other overload
 * collects those pieces into one string.
 */
#include "files/import/zip_entries.h"

#include <zip.h>

namespace torv::files {

Result<ZipEntries> ZipEntries::Open(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The last argument 0 tells libzip not to free the bytes, so the caller's buffer stays theirs
    // and must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) return Failure{"книгу не удалось распаковать"};
    // ZIP_CHECKCONS asks libzip for extra consistency checks of the archive's directory, so a
    // damaged archive fails here rather than later while reading.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (!archive) {
        // When opening fails, libzip leaves the source to the caller, so it is freed here; once
        // opening succeeds, the archive owns it.
        zip_source_free(source);
        return Failure{"файл поврежден: его содержимое не распаковывается"};
    }
    // zip_discard closes the archive without writing anything back, which suits an archive opened
    // read-only.
    return ZipEntries(std::shared_ptr<zip_t>(archive, [](zip_t* a) { zip_discard(a); }));
}

bool ZipEntries::has(const std::string& name) const {
    return zip_name_locate(archive_.get(), name.c_str(), 0) >= 0;
}

Result<std::string> ZipEntries::read(const std::string& name, std::size_t maxBytes) const {
    std::string bytes;
    // The callback never stops the read, so the whole entry is collected unless the cap or damage
    // makes the read fail.
    auto done = read(name, maxBytes, [&](std::string_view piece) {
        bytes.append(piece);
        return true;
    });
    if (!done) return Failure{done.error()};
    return bytes;
}

Result<Done> ZipEntries::read(const std::string& name, std::size_t maxBytes,
                              const std::function<bool(std::string_view)>& take) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A missing entry is reported by its name.
    if (zip_stat(archive_.get(), name.c_str(), 0, &stat) != 0) {
        return Failure{"в книге нет части «" + name + "»"};
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        return Failure{"книга защищена паролем"};
    }
    const auto tooLarge = Failure{"часть книги «" + name + "» слишком велика"};
    // A first, cheap refusal when the directory states a size beyond the cap; nothing has been
    // unpacked yet.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > maxBytes) return tooLarge;
    // zip_fclose closes the entry on every return below, including the early ones.
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen(archive_.get(), name.c_str(), 0), zip_fclose);
    const auto damaged = Failure{"файл поврежден: часть книги «" + name + "» не распаковывается"};
    if (!file) return damaged;
    std::size_t unpacked = 0;
    // One 64 KiB buffer on the stack, reused for every piece.
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0) return damaged;
        if (n == 0) break;
        // The size in the archive's directory may lie.
        unpacked += static_cast<std::size_t>(n);
        // The cap is checked on the bytes actually unpacked, before the piece is handed on, so the
        // callback never sees more than `maxBytes` in all.
        if (unpacked > maxBytes) return tooLarge;
        // A callback that returns false ends the read early, and the read still counts as done.
        if (!take(std::string_view(buffer, static_cast<std::size_t>(n)))) break;
    }
    return Done{};
}

}  // namespace torv::files
