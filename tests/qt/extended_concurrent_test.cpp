/*
 * On x86, checks that RunExtended and BlockingMapExtended run their work with the x87 control word
 * set to kCalculationControlWord. The fixture limits the global pool to one thread and first
 * leaves that thread at double precision. A pass therefore shows the wrappers set the word
 * themselves instead of inheriting it.
 */
#include "qt/extended_concurrent.h"

#include <gtest/gtest.h>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <cfloat>
#include <vector>

namespace torv {
namespace {

#if defined(__x86_64__) || defined(__i386__)

/// Leaves the pool's one thread at double precision, as 64-bit Windows starts
/// every thread.
void SpoilThePoolsControlWord() {
    QtConcurrent::run([] {
        const uint16_t doublePrecision = 0x027F;
        asm volatile("fldcw %0" : : "m"(doublePrecision));
    }).waitForFinished();
}

/// Whether the calling thread adds in extended precision.
bool AddsInExtended() {
    // volatile keeps the addition from being folded at compile time. LDBL_EPSILON is lost when the
    // sum is rounded to double, so the sum differs from one only at extended precision.
    volatile long double one = 1;
    volatile long double sum = one + LDBL_EPSILON;
    return sum != one;
}

class ExtendedConcurrent : public ::testing::Test {
protected:
    void SetUp() override {
        // With one thread, the thread spoiled below is the one every later task runs on.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        SpoilThePoolsControlWord();
    }
};

TEST_F(ExtendedConcurrent, RunSetsTheCalculationsControlWord) {
    const auto word = RunExtended([] { return X87ControlWord(); }).result();
    EXPECT_EQ(word, kCalculationControlWord);
    EXPECT_TRUE(RunExtended(AddsInExtended).result());
}

TEST_F(ExtendedConcurrent, BlockingMapSetsItForEveryItem) {
    std::vector<uint16_t> words(64, 0);
    BlockingMapExtended(words, [](uint16_t& word) { word = X87ControlWord(); });
    for (const uint16_t word : words) EXPECT_EQ(word, kCalculationControlWord);
}

#endif

}  // namespace
}  // namespace torv
