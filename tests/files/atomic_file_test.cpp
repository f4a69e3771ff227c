#include "files/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "files/file_bytes.h"
#include "files/path_text.h"
#ifndef _WIN32
#include "support/other_user.h"
#endif

namespace torv::files {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("torv_atomic_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string Content(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    /// The folder holds only `name`: no temporary file is left behind.
    void ExpectOnly(const fs::path& name) const {
        int files = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            ++files;
            EXPECT_EQ(entry.path().filename(), name);
        }
        EXPECT_EQ(files, 1);
    }

#ifndef _WIN32
    /// A folder in the test's folder that anyone may write into, sticky as
    /// /tmp, which the other user can reach.
    fs::path SharedFolder(const std::string& name) const {
        ::chmod(dir_.c_str(), 0755);
        const fs::path shared = dir_ / name;
        fs::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
        return shared;
    }
#endif

    fs::path dir_;
};

TEST_F(AtomicFileTest, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
    const fs::path target = dir_ / "session.torv";
    ASSERT_TRUE(WriteFileAtomically(target, "first").ok());
    EXPECT_EQ(Content(target), "first");
#ifndef _WIN32
    ::chmod(target.c_str(), 0640);
#endif
    ASSERT_TRUE(WriteFileAtomically(target, std::string(1 << 20, 'x')).ok());
    EXPECT_EQ(Content(target), std::string(1 << 20, 'x'));
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
#endif
    ExpectOnly("session.torv");
    const auto read = ReadFileBytes(target);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->size(), 1u << 20);
}

TEST_F(AtomicFileTest, AnInterruptedWriteLeavesTheOldFileWhole) {
    const fs::path target = dir_ / "results.xlsx";
    ASSERT_TRUE(WriteFileAtomically(target, "the old file, whole").ok());

    // A writer that dies halfway through.
    EXPECT_THROW((void)WriteFileAtomicallyByPath(target,
                                                 [](const fs::path& temporary) -> Result<Done> {
                                                     std::ofstream(temporary, std::ios::binary)
                                                         << "half of";
                                                     throw std::runtime_error("disk pulled out");
                                                 }),
                 std::runtime_error);
    EXPECT_EQ(Content(target), "the old file, whole");
    ExpectOnly("results.xlsx");

    // A writer that reports its failure.
    const auto failed =
        WriteFileAtomicallyByPath(target, [](const fs::path& temporary) -> Result<Done> {
            std::ofstream(temporary, std::ios::binary) << "half of";
            return Failure{"на диске нет места"};
        });
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "на диске нет места");
    EXPECT_EQ(Content(target), "the old file, whole");
    ExpectOnly("results.xlsx");
}

TEST_F(AtomicFileTest, FailuresSayWhatAndWhy) {
    const auto missing = WriteFileAtomically(dir_ / "no-such-folder" / "a.torv", "x");
    EXPECT_EQ(missing.error(), "Не удалось записать файл «a.torv»: нет такого файла или папки");
    EXPECT_EQ(ReadFileBytes(dir_ / "none.csv").error(),
              "Не удалось прочитать файл «none.csv»: нет такого файла или папки");
    EXPECT_EQ(ReadFileBytes(dir_).error().rfind("Не удалось прочитать файл", 0), 0u);
    EXPECT_EQ(ReadFileBytes(dir_).error().find("это папка, а не файл") != std::string::npos, true);
    ASSERT_TRUE(WriteFileAtomically(dir_ / "big.csv", std::string(3 << 20, 'x')).ok());
    EXPECT_EQ(ReadFileBytes(dir_ / "big.csv", 2 << 20).error(),
              "Файл «big.csv» слишком велик (3 МБ): читаются файлы до 2 МБ");
#ifndef _WIN32
    // A folder the process may not write into, where permissions apply.
    if (::geteuid() != 0) {
        const fs::path locked = dir_ / "locked";
        fs::create_directory(locked);
        ASSERT_TRUE(WriteFileAtomically(locked / "old.torv", "old").ok());
        ::chmod(locked.c_str(), 0555);
        EXPECT_EQ(WriteFileAtomically(locked / "old.torv", "new").error(),
                  "Не удалось записать файл «old.torv»: нет прав доступа");
        ::chmod(locked.c_str(), 0755);
        EXPECT_EQ(Content(locked / "old.torv"), "old");
    }
#endif
}

// Names in Cyrillic, in a folder named so, are written, replaced and read.
TEST_F(AtomicFileTest, CyrillicNamesAreWrittenAndRead) {
    const fs::path folder = dir_ / PathFromText("Документы");
    fs::create_directory(folder);
    const fs::path target = folder / PathFromText("Сеанс №1.torv");
    ASSERT_TRUE(WriteFileAtomically(target, "первый").ok());
    ASSERT_TRUE(WriteFileAtomically(target, "второй").ok());
    const auto read = ReadFileBytes(target);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, "второй");
    const auto byPath = WriteFileAtomicallyByPath(
        folder / PathFromText("Итоги.csv"), [](const fs::path& temporary) -> Result<Done> {
            std::ofstream(temporary, std::ios::binary) << "по имени";
            return Done{};
        });
    ASSERT_TRUE(byPath.ok()) << byPath.error();
    EXPECT_EQ(Content(folder / PathFromText("Итоги.csv")), "по имени");
    EXPECT_EQ(ReadFileBytes(folder / PathFromText("Нет.csv")).error(),
              "Не удалось прочитать файл «Нет.csv»: нет такого файла или папки");
}

#ifndef _WIN32
// A target that is a link is written where the link points; the link stays.
TEST_F(AtomicFileTest, ALinkIsWrittenWhereItPoints) {
    const fs::path real = dir_ / "real.torv";
    ASSERT_TRUE(WriteFileAtomically(real, "old").ok());
    ::chmod(real.c_str(), 0600);
    fs::create_symlink("real.torv", dir_ / "link.torv");
    fs::create_symlink(dir_ / "link.torv", dir_ / "chain.torv");
    ASSERT_TRUE(WriteFileAtomically(dir_ / "chain.torv", "new").ok());
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.torv"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "chain.torv"));
    EXPECT_EQ(Content(real), "new");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A link to a file not yet there makes it.
    fs::create_symlink("later.csv", dir_ / "dangling.csv");
    ASSERT_TRUE(WriteFileAtomically(dir_ / "dangling.csv", "made").ok());
    EXPECT_EQ(Content(dir_ / "later.csv"), "made");
    // A loop of links is refused.
    fs::create_symlink("b", dir_ / "a");
    fs::create_symlink("a", dir_ / "b");
    EXPECT_FALSE(WriteFileAtomically(dir_ / "a", "x").ok());
}
#endif

#ifndef _WIN32
const char* const kForeignLink =
    "Не удалось записать файл «forecast.csv»: ссылка принадлежит другому пользователю, а в "
    "общей папке по чужим ссылкам файлы не записываются";

// In a sticky folder anyone may write into, a link is followed only where
// Linux's protected_symlinks would follow it: the writer's own links and
// those of the folder's owner. Whoever else planted one would choose which
// of the writer's files is replaced. Elsewhere links are followed as usual.
TEST_F(AtomicFileTest, LinksOthersPlantedInASharedFolderAreNotFollowed) {
    const auto other = torv::testing::FindOtherUser();
    if (!other) GTEST_SKIP() << "needs root to act as a second user";
    ::chmod(dir_.c_str(), 0755);
    enum class By { Writer, Other };
    const struct {
        const char* what;
        mode_t folderMode;
        By folderOwner;
        By linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky shared folder", 01777, By::Writer, By::Other, false},
        {"the writer's own link there", 01777, By::Writer, By::Writer, true},
        {"the link of the shared folder's owner", 01777, By::Other, By::Other, true},
        {"a shared folder without the sticky bit", 0777, By::Writer, By::Other, true},
        {"a sticky folder not everyone may write into", 01775, By::Writer, By::Other, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path shared = dir_ / ("shared" + std::to_string(++n));
        const fs::path secret = dir_ / ("secret" + std::to_string(n));
        ASSERT_TRUE(WriteFileAtomically(secret, "secret").ok());
        ::chmod(secret.c_str(), 0600);
        fs::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        if (c.folderOwner == By::Other) {
            ASSERT_EQ(::chown(shared.c_str(), other->uid, -1), 0);
        }
        const fs::path link = shared / "forecast.csv";
        fs::create_symlink(secret, link);
        if (c.linkOwner == By::Other) {
            ASSERT_EQ(::lchown(link.c_str(), other->uid, other->gid), 0);
        }

        const auto written = WriteFileAtomically(link, "new");
        EXPECT_EQ(written.ok(), c.followed) << written.error();
        if (!c.followed) {
            EXPECT_EQ(written.error(), kForeignLink);
        }
        EXPECT_EQ(Content(secret), c.followed ? "new" : "secret");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
    }
}

// A link the other user planted itself, as anyone may in /tmp: neither a
// link to a file nor a dangling one, nor one in the folder part of the path,
// leads the write out of the shared folder.
TEST_F(AtomicFileTest, APlantedLinkReachesNoFileOfTheWriter) {
    const auto other = torv::testing::FindOtherUser();
    if (!other) GTEST_SKIP() << "needs root to act as a second user";
    const fs::path shared = SharedFolder("x");
    const fs::path secret = dir_ / "secret";
    ASSERT_TRUE(WriteFileAtomically(secret, "secret").ok());
    const fs::path privateFolder = dir_ / "private";
    fs::create_directory(privateFolder);
    const struct {
        const char* what;
        fs::path link;
        fs::path to;
        fs::path written;
        fs::path reached;
    } cases[] = {
        {"a link to a file", shared / "forecast.csv", secret, shared / "forecast.csv", secret},
        {"a dangling link", shared / "forecast.csv", dir_ / "made.csv", shared / "forecast.csv",
         dir_ / "made.csv"},
        {"a link to a folder", shared / "sub", privateFolder, shared / "sub" / "forecast.csv",
         privateFolder / "forecast.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(c.link);
        ASSERT_EQ(torv::testing::AsOtherUser(
                      *other, [&] { return ::symlink(c.to.c_str(), c.link.c_str()) == 0 ? 0 : 1; }),
                  0);
        EXPECT_EQ(WriteFileAtomically(c.written, "new").error(), kForeignLink);
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(Content(secret), "secret");
        if (c.reached != secret) {
            EXPECT_FALSE(fs::exists(c.reached));
        }
    }
}

// A new file replacing an old one keeps the old one's owner and group where
// the writer may give them; another user's file whose owner the writer may
// not give it is refused, and a file of the writer's own is written.
TEST_F(AtomicFileTest, AReplacedFileKeepsItsOwner) {
    const auto other = torv::testing::FindOtherUser();
    if (!other) GTEST_SKIP() << "needs root to act as a second user";
    const fs::path shared = SharedFolder("shared");
    struct stat info {};

    // The administrator over the other user's file in a shared folder.
    const fs::path theirs = shared / "forecast.csv";
    ASSERT_TRUE(WriteFileAtomically(theirs, "theirs").ok());
    ASSERT_EQ(::chown(theirs.c_str(), other->uid, other->gid), 0);
    ::chmod(theirs.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(theirs, "new").ok());
    ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, other->uid);
    EXPECT_EQ(info.st_gid, other->gid);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Content(theirs), "new");
    // The group alone.
    ASSERT_EQ(::chown(theirs.c_str(), 0, other->gid), 0);
    ASSERT_TRUE(WriteFileAtomically(theirs, "newer").ok());
    ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, other->gid);

    // The other user over the administrator's file, which it may write and
    // whose folder it may write into, but whose owner it cannot give.
    const fs::path open = dir_ / "open";
    fs::create_directory(open);
    ::chmod(open.c_str(), 0777);
    const fs::path mine = open / "results.csv";
    ASSERT_TRUE(WriteFileAtomically(mine, "root's").ok());
    ::chmod(mine.c_str(), 0666);
    const fs::path own = open / "own.csv";
    enum Outcome { Refused = 0, Written = 1, Otherwise = 2 };
    const auto writeAsOther = [&](const fs::path& target) {
        return torv::testing::AsOtherUser(*other, [&] {
            const auto written = WriteFileAtomically(target, "nobody's");
            if (written.ok()) return int{Written};
            return written.error() ==
                           "Файл «results.csv» принадлежит другому пользователю: он не "
                           "перезаписан, потому что новый файл не может сохранить его "
                           "владельца. Выберите другое имя"
                       ? int{Refused}
                       : int{Otherwise};
        });
    };
    EXPECT_EQ(writeAsOther(mine), Refused);
    EXPECT_EQ(Content(mine), "root's");
    ASSERT_EQ(::stat(mine.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(open), fs::directory_iterator()), 1);
    // Its own file, made and replaced.
    EXPECT_EQ(writeAsOther(own), Written);
    EXPECT_EQ(writeAsOther(own), Written);
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, other->uid);
    EXPECT_EQ(Content(own), "nobody's");
}
#endif

// Read-only files and what is no regular file are refused, as an editor
// refuses them, whoever runs the program; nothing changes.
TEST_F(AtomicFileTest, ReadOnlyTargetsAndOtherKindsAreRefused) {
    const fs::path target = dir_ / "kept.xlsx";
    ASSERT_TRUE(WriteFileAtomically(target, "kept").ok());
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(target, writable, fs::perm_options::remove);
    EXPECT_EQ(WriteFileAtomically(target, "new").error(),
              "Файл «kept.xlsx» доступен только для чтения: он не перезаписан. Снимите с него "
              "запрет записи или выберите другое имя");
    EXPECT_EQ(Content(target), "kept");
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(WriteFileAtomically(dir_, "x").error(),
              "Не удалось записать файл «" + PathText(dir_.filename()) + "»: это не обычный файл");
#ifndef _WIN32
    const fs::path fifo = dir_ / "pipe.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(WriteFileAtomically(fifo, "x").error(),
              "Не удалось записать файл «pipe.csv»: это не обычный файл");
    EXPECT_TRUE(fs::is_fifo(fifo));
    // Reading one waits for no writer.
    EXPECT_EQ(ReadFileBytes(fifo).error(),
              "Файл «pipe.csv» не открыт: это не обычный файл, а канал или устройство");
#endif
}

#ifdef _WIN32
// A file another program holds open without sharing (a spreadsheet that
// has it open) is not replaced, and the message says why.
TEST_F(AtomicFileTest, AFileOpenElsewhereIsKept) {
    const fs::path target = dir_ / "results.csv";
    ASSERT_TRUE(WriteFileAtomically(target, "old").ok());
    const HANDLE held = ::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WriteFileAtomically(target, "new").error(),
              "Не удалось записать файл «results.csv»: файл открыт в другой программе");
    ::CloseHandle(held);
    EXPECT_EQ(Content(target), "old");
    ExpectOnly("results.csv");
    // A device name is no file to replace.
    EXPECT_EQ(WriteFileAtomically(dir_ / "NUL", "x").error(),
              "Не удалось записать файл «NUL»: это не обычный файл");
    ExpectOnly("results.csv");
}
#endif

#ifndef _WIN32
// The new file takes the old one's permission bits, never its set-user-ID,
// set-group-ID or sticky bits.
TEST_F(AtomicFileTest, SpecialModeBitsAreNotCarriedOver) {
    const fs::path target = dir_ / "autosave.torv";
    ASSERT_TRUE(WriteFileAtomically(target, "old").ok());
    ASSERT_EQ(::chmod(target.c_str(), 07755), 0);
    ASSERT_TRUE(WriteFileAtomically(target, "new").ok());
    struct stat info {};
    ASSERT_EQ(::lstat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

// A co-writer of the folder who swaps the temporary file for a link between
// its creation and the write reaches neither the link's target nor the
// file written.
TEST_F(AtomicFileTest, ASwappedTemporaryFileIsNeitherWrittenNorRenamed) {
    const fs::path victim = dir_ / "victim";
    ASSERT_TRUE(WriteFileAtomically(victim, "untouched").ok());
    const fs::path target = dir_ / "results.csv";
    ASSERT_TRUE(WriteFileAtomically(target, "old").ok());
    auto swap = [&](const fs::path& folder, const std::string& name) {
        fs::rename(folder / name, folder / "moved-away");
        fs::create_symlink(victim, folder / name);
    };
    // Written through the descriptor: the content went to the file created,
    // which is no longer the name's; the write is refused.
    testing::SetAfterCreateHook(swap);
    const auto written = WriteFileAtomically(target, "new");
    testing::SetAfterCreateHook(nullptr);
    EXPECT_EQ(written.error(),
              "Не удалось записать файл «results.csv»: временный файл подменен во время записи");
    EXPECT_EQ(Content(victim), "untouched");
    EXPECT_EQ(Content(target), "old");
    EXPECT_FALSE(fs::is_symlink(target));

    // Written by a path: the path leads through the private folder's
    // descriptor, so renaming the folder and planting another changes
    // nothing.
    testing::SetAfterCreateHook([&](const fs::path& folder, const std::string& name) {
        const fs::path named = fs::read_symlink(folder);
        fs::rename(named, dir_ / "elsewhere");
        fs::create_directory(named);
        fs::create_symlink(victim, named / name);
    });
    const auto byPath =
        WriteFileAtomicallyByPath(target, [](const fs::path& temporary) -> Result<Done> {
            std::ofstream(temporary, std::ios::binary) << "by path";
            return Done{};
        });
    testing::SetAfterCreateHook(nullptr);
    ASSERT_TRUE(byPath.ok()) << byPath.error();
    EXPECT_EQ(Content(target), "by path");
    EXPECT_EQ(Content(victim), "untouched");
}
#endif

// What a crash in the middle of a write leaves is removed at the next start,
// but not a folder another write may be using right now.
TEST_F(AtomicFileTest, LeftoversOfCrashedWritesAreRemoved) {
    const fs::path old = dir_ / (std::string(kTemporaryFolderPrefix) + "abc123");
    const fs::path recent = dir_ / (std::string(kTemporaryFolderPrefix) + "def456");
#ifdef _WIN32
    // Windows writes through a temporary file, not a folder.
    std::ofstream(old) << "half";
    std::ofstream(recent) << "half";
#else
    fs::create_directory(old);
    std::ofstream(old / "content") << "half";
    fs::create_directory(recent);
#endif
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::ofstream(dir_ / ".torv-something-else") << "not ours";
    EXPECT_EQ(RemoveLeftoverTemporaryFolders(dir_, std::chrono::minutes(10)), 1);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(recent));
    EXPECT_TRUE(fs::exists(dir_ / ".torv-something-else"));
}

}  // namespace
}  // namespace torv::files
