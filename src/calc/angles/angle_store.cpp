/*
 * Owns the mapped memory behind the rows and events tables. StartRun splits the budget between
 * them, rows first, and CoverEvents later places the events table right after the rows in the same
 * mapping.
 */
#include "calc/angles/angle_store.h"

#include <algorithm>

#include "platform/mapped_memory.h"

namespace torv {

AngleStore::AngleStore(std::size_t budgetBytes) : budget_(budgetBytes) {}

AngleStore::~AngleStore() {
    if (memory_) platform::UnmapMemory(memory_, reserved_);
}

bool AngleStore::Reserve(std::size_t bytes) {
    // Memory only grows. The old mapping is dropped before the new one is tried, so a failed
    // mapping leaves nothing reserved.
    if (bytes <= reserved_) return true;
    if (memory_) platform::UnmapMemory(memory_, reserved_);
    memory_ = nullptr;
    reserved_ = 0;
    void* memory = platform::MapMemory(bytes);
    if (!memory) return false;
    memory_ = memory;
    reserved_ = bytes;
    return true;
}

void AngleStore::StartRun(int32_t rows, int32_t maxEvents) {
    Clear();
    const auto fit = static_cast<int64_t>(budget_ / AngleTable::kUnitBytes);
    const int64_t rowUnits = std::clamp<int64_t>(rows, 0, fit);
    // Rows take the budget first. With room for 100 units, 80 rows and 50 possible events give 80
    // row units and 20 event units.
    const int64_t eventUnits = std::clamp<int64_t>(maxEvents, 0, fit - rowUnits);
    if (rowUnits + eventUnits == 0) return;
    if (!Reserve(static_cast<std::size_t>(rowUnits + eventUnits) * AngleTable::kUnitBytes)) return;
    rows_.Assign(Memory(), static_cast<int32_t>(rowUnits), kAngleBlock);
    eventRoom_ = static_cast<int32_t>(eventUnits);
}

void AngleStore::CoverEvents(int32_t events) {
    const int32_t units = std::clamp(events, 0, eventRoom_);
    events_.Assign(units > 0 ? Memory() + rows_.Bytes() / sizeof(StoredPair) : nullptr, units, 1);
}

void AngleStore::Clear() {
    rows_.Assign(nullptr, 0, kAngleBlock);
    events_.Assign(nullptr, 0, 1);
    eventRoom_ = 0;
}

}  // namespace torv
