#include "files/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "files/file_bytes.h"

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

    fs::path dir_;
};

TEST_F(AtomicFileTest, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
    const fs::path target = dir_ / "session.torv";
    ASSERT_TRUE(WriteFileAtomically(target, "first").ok());
    EXPECT_EQ(Content(target), "first");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(target, std::string(1 << 20, 'x')).ok());
    EXPECT_EQ(Content(target), std::string(1 << 20, 'x'));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ExpectOnly("session.torv");
    const auto read = ReadFileBytes(target);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->size(), 1u << 20);
}

TEST_F(AtomicFileTest, AnInterruptedWriteLeavesTheOldFileWhole) {
    const fs::path target = dir_ / "results.xlsx";
    ASSERT_TRUE(WriteFileAtomically(target, "the old file, whole").ok());

    // A writer that dies halfway through.
    EXPECT_THROW((void)WriteFileAtomically(target,
                                           [](const fs::path& temporary) -> Result<Done> {
                                               std::ofstream(temporary, std::ios::binary)
                                                   << "half of";
                                               throw std::runtime_error("disk pulled out");
                                           }),
                 std::runtime_error);
    EXPECT_EQ(Content(target), "the old file, whole");
    ExpectOnly("results.xlsx");

    // A writer that reports its failure.
    const auto failed = WriteFileAtomically(target, [](const fs::path& temporary) -> Result<Done> {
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
              "Файл «big.csv» слишком велик: читаются файлы до 2 МБ");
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
}

}  // namespace
}  // namespace torv::files
