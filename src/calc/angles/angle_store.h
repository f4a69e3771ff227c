#pragma once

#include <cstddef>
#include <cstdint>

#include "calc/angles/angle_table.h"

namespace torv {

/// The memory a session lends each of its runs for the sines and cosines
/// its levels share: a table of the input rows (every level's spectrum and
/// residual) and one of the events (every later level's values), within a
/// budget fixed when the session is made. A run bigger than the budget
/// keeps the pairs of the first rows, then of the first events, that fit,
/// and computes the others where they are used.
///
/// The memory is reserved once a run needs it and kept for the next runs;
/// pages a run does not touch cost nothing.
class AngleStore {
public:
    /// `budgetBytes`: the most both tables may take together; 0: none.
    explicit AngleStore(std::size_t budgetBytes);
    ~AngleStore();
    AngleStore(const AngleStore&) = delete;
    AngleStore& operator=(const AngleStore&) = delete;

    /// Lays the tables out for a run of `rows` input rows that can find at
    /// most `maxEvents` events: the rows table holds the first rows that fit,
    /// the events table none yet. Both stay empty when the memory cannot be
    /// had.
    void StartRun(int32_t rows, int32_t maxEvents);
    /// The events table holds the first `events` events that fit beside the
    /// rows, at most the `maxEvents` given to StartRun.
    void CoverEvents(int32_t events);
    /// Both tables empty.
    void Clear();

    AngleTable& Rows() { return rows_; }
    AngleTable& Events() { return events_; }
    const AngleTable& Rows() const { return rows_; }
    const AngleTable& Events() const { return events_; }

    /// Bytes the current run's tables take.
    std::size_t BytesInUse() const { return rows_.Bytes() + events_.Bytes(); }

private:
    /// Makes at least `bytes` of memory available; false when it cannot be had.
    bool Reserve(std::size_t bytes);
    StoredPair* Memory() const { return static_cast<StoredPair*>(memory_); }

    std::size_t budget_;
    void* memory_ = nullptr;
    std::size_t reserved_ = 0;
    int32_t eventRoom_ = 0;
    AngleTable rows_;
    AngleTable events_;
};

}  // namespace torv
