#include "game/interactables/KeptExchangeOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool sameKey(float one, float other) { return one == other || (std::isnan(one) && std::isnan(other)); }

} // namespace

void KeptExchangeOrder::resize(int count) {
    const int old = size();
    if (count < old) {
        for (int slot = count; slot < old; ++slot)
            if (in_[slot] && std::isnan(key_[slot])) --notNumbersIn_;
        fresh_ = true;
    }
    key_.resize(count, 0.f);
    in_.resize(count, 0);
    changed_.resize(count, 0);
    above_.resize(count, 0);
    if (count < old)
        std::erase_if(changes_, [count](const Change& change) { return change.slot >= count; });
}

void KeptExchangeOrder::record(int slot, bool in, float key) {
    const bool wasIn = in_[slot] != 0;
    if (in == wasIn && (!in || sameKey(key, key_[slot]))) return;
    if (!changed_[slot]) {
        changed_[slot] = 1;
        changes_.push_back({slot, wasIn, key_[slot]});
    }
    if (wasIn && std::isnan(key_[slot])) --notNumbersIn_;
    if (in && std::isnan(key)) ++notNumbersIn_;
    in_[slot] = in ? 1 : 0;
    key_[slot] = key;
}

bool KeptExchangeOrder::update() {
    // A slot set back to what it held is no change.
    std::erase_if(changes_, [this](const Change& change) {
        const bool same = change.wasIn == (in_[change.slot] != 0) &&
                          (!change.wasIn || sameKey(change.wasKey, key_[change.slot]));
        if (same) changed_[change.slot] = 0;
        return same;
    });
    if (changes_.empty() && !fresh_) return false;
    const int count = static_cast<int>(changes_.size());
    // Keys that are not numbers keep their places in the row, so every slot in before them
    // moves when one comes or goes: those rooms are ordered afresh.
    if (fresh_ || notNumbersIn_ > 0 || notNumbersOrdered_ > 0 || count > kMostKeptChanges || 4 * count > size())
        orderAfresh();
    else
        orderChanges();
    for (const Change& change : changes_) changed_[change.slot] = 0;
    changes_.clear();
    notNumbersOrdered_ = notNumbersIn_;
    fresh_ = false;
    return true;
}

void KeptExchangeOrder::orderAfresh() {
    ++freshOrders_;
    keys_.clear();
    slotsIn_.clear();
    for (int slot = 0; slot < size(); ++slot)
        if (in_[slot]) {
            slotsIn_.push_back(slot);
            keys_.push_back(key_[slot]);
        }
    exchange_.compute(keys_, order_);
    for (int& place : order_) place = slotsIn_[place];
    // Only a row of numbers is ever changed in place, so only then are the counts needed.
    if (notNumbersIn_ == 0)
        for (std::size_t position = 0; position < slotsIn_.size(); ++position)
            above_[slotsIn_[position]] = exchange_.higherBefore()[position];
}

bool KeptExchangeOrder::tiesAffected(float key) const {
    for (const Change& change : changes_) {
        const bool isIn = in_[change.slot] != 0;
        const float isKey = key_[change.slot];
        if ((change.wasIn && change.wasKey == key) || (isIn && isKey == key)) return true;  // a member came or went
        if ((change.wasIn && change.wasKey > key) != (isIn && isKey > key)) return true;    // a higher one came or went
    }
    return false;
}

void KeptExchangeOrder::orderChanges() {
    const int slots = size();
    // The counts of higher keys before each unchanged slot, moved by each change before it.
    for (const Change& change : changes_) {
        const bool isIn = in_[change.slot] != 0;
        const float isKey = key_[change.slot];
        for (int slot = change.slot + 1; slot < slots; ++slot) {
            if (!in_[slot] || changed_[slot]) continue;
            const float key = key_[slot];
            above_[slot] += static_cast<int>(isIn && isKey > key) - static_cast<int>(change.wasIn && change.wasKey > key);
        }
    }
    // Counted afresh for each changed slot that is in.
    for (const Change& change : changes_) {
        if (!in_[change.slot]) continue;
        const float isKey = key_[change.slot];
        int higher = 0;
        for (int slot = 0; slot < change.slot; ++slot) higher += static_cast<int>(in_[slot] && key_[slot] > isKey);
        above_[change.slot] = higher;
    }

    // Out with every changed slot, then each one that is in back after the keys at least as
    // high as its own: at the end of its ties, which are ordered below.
    std::erase_if(order_, [this](int slot) { return changed_[slot] != 0; });
    for (const Change& change : changes_) {
        if (!in_[change.slot]) continue;
        const float isKey = key_[change.slot];
        const auto at = std::partition_point(order_.begin(), order_.end(), [&](int slot) { return key_[slot] >= isKey; });
        order_.insert(at, change.slot);
    }

    // The ties the changes reach, in the exchange order. They lie between the lowest key a
    // slot moved from or to (or the bottom, for a slot that came or went) and the highest.
    float highest = -std::numeric_limits<float>::infinity();
    float lowest = std::numeric_limits<float>::infinity();
    for (const Change& change : changes_) {
        const bool isIn = in_[change.slot] != 0;
        const float isKey = key_[change.slot];
        if (change.wasIn) highest = std::max(highest, change.wasKey);
        if (isIn) highest = std::max(highest, isKey);
        lowest = change.wasIn && isIn ? std::min(lowest, std::min(change.wasKey, isKey))
                                      : -std::numeric_limits<float>::infinity();
    }
    const int placed = static_cast<int>(order_.size());
    const auto first = std::partition_point(order_.begin(), order_.end(), [&](int slot) { return key_[slot] > highest; });
    for (int start = static_cast<int>(first - order_.begin()); start < placed;) {
        const float key = key_[order_[start]];
        if (key < lowest) break;
        int end = start + 1;
        while (end < placed && key_[order_[end]] == key) ++end;
        const int ties = end - start;
        if (ties > 1 && tiesAffected(key)) {
            members_.assign(order_.begin() + start, order_.begin() + end);
            std::sort(members_.begin(), members_.end());
            membersHigher_.resize(ties);
            tieOrder_.resize(ties);
            for (int member = 0; member < ties; ++member) membersHigher_[member] = above_[members_[member]];
            exchange_.orderTies(membersHigher_.data(), ties, start, tieOrder_.data());
            for (int place = 0; place < ties; ++place) order_[start + place] = members_[tieOrder_[place]];
        }
        start = end;
    }
}
