/*
 * Tests FileLock on real files in a per-test temporary folder. A lock built from a path creates
 * the file and holds it until it is destroyed. While it is held, IsHeldElsewhere and any further
 * FileLock on the same path see the file as locked, even within this process. A path whose folder
 * does not exist gives a failed lock.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace torv::platform {
namespace {

namespace fs = std::filesystem;

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the current test and emptied before it is created, so each
        // test starts in a folder of its own.
        dir_ = fs::path(::testing::TempDir()) /
               ("file_lock_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(FileLockTest, HeldUntilDestroyedAndSeenByEveryOtherOpening) {
    const fs::path path = dir_ / "session.lock";
    EXPECT_FALSE(FileLock::IsHeldElsewhere(path));  // not there yet
    // Kept in an optional so that reset() can destroy the lock partway through the test.
    std::optional<FileLock> lock(std::in_place, path);
    ASSERT_FALSE(lock->failed());
    EXPECT_TRUE(fs::exists(path));
    // Any other opening of the file meets the lock, this process's too.
    EXPECT_TRUE(FileLock::IsHeldElsewhere(path));
    const FileLock second(path);
    EXPECT_TRUE(second.failed());
    lock.reset();
    EXPECT_FALSE(FileLock::IsHeldElsewhere(path));
    const FileLock again(path);
    EXPECT_FALSE(again.failed());
}

TEST_F(FileLockTest, AFileThatCannotBeMadeFails) {
    const FileLock lock(dir_ / "no such folder" / "session.lock");
    EXPECT_TRUE(lock.failed());
}

}  // namespace
}  // namespace torv::platform
