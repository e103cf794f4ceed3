#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace engine::detail {

/// The records of one kind behind their handles. Freed slots are reused (the last freed first);
/// each new occupant gets the next number of the kind as its generation, so a handle of an
/// earlier occupant finds nothing. The live records are also kept in creation order, for the
/// passes whose results must not depend on which slot a record landed in.
template <class Rec, class Id>
class RecordTable {
public:
    /// The record behind `id`; null for none and for a handle whose occupant is gone.
    Rec* Find(Id id) const {
        if (!id || id.index() >= slots_.size())
            return nullptr;
        const Slot& s = slots_[id.index()];
        return s.generation == id.generation() ? s.rec.get() : nullptr;
    }

    /// A new record with its `id` set.
    Rec& Add() {
        if (created_ == std::numeric_limits<uint32_t>::max())
            throw std::length_error("physics: the world ran out of handles");
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.generation = ++created_;
        s.rec = std::make_unique<Rec>();
        s.rec->id = Id(index, s.generation);
        live_.push_back(s.rec.get());
        return *s.rec;
    }

    /// Drops the record behind `id` (which must be live).
    void Remove(Id id) {
        const auto at = std::lower_bound(live_.begin(), live_.end(), id,
                                         [](const Rec* r, Id key) { return r->id < key; });
        live_.erase(at);
        slots_[id.index()].rec.reset();
        free_.push_back(id.index());
    }

    /// Live records in creation order.
    const std::vector<Rec*>& live() const { return live_; }

private:
    struct Slot {
        uint32_t generation = 0;
        std::unique_ptr<Rec> rec;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Rec*> live_;
    uint32_t created_ = 0;
};

}  // namespace engine::detail
