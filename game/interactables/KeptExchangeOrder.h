#pragma once
#include <cstdint>
#include <vector>

#include "game/interactables/ExchangeSortOrder.h"

// The order ExchangeSortOrder gives a list of keys, kept from one change to the next. The list
// is a row of slots, each either out or in with a key; the order is that of the keys of the
// slots that are in, taken in slot order. After a few changes the changed slots are taken out
// and put back at their places, and only the ties whose exchange order a change can alter are
// ordered again (the equal keys a changed slot left or joined, and those below a key it left
// or took: their count of higher keys changed). That costs O(slots) per changed slot plus those
// ties; many changes at once, a shortened row or a key that is not a number order every slot
// afresh. Either way the order is exactly ExchangeSortOrder's.
class KeptExchangeOrder {
public:
    // Makes the row `count` slots long. New slots are out; cutting slots orders afresh.
    void resize(int count);
    int size() const { return static_cast<int>(in_.size()); }
    // Puts `slot` in with `key`, or out (in = false, key unused), from the next update on.
    // Setting what the slot already holds changes nothing (and costs next to nothing: every
    // slot is set before each update).
    void set(int slot, bool in, float key) {
        if (in == (in_[slot] != 0) && (!in || key == key_[slot])) return;
        record(slot, in, key);
    }
    // Applies the changes set since the last update. False when the order stayed as it was.
    bool update();
    // The slots that are in, in final order (highest key first), as of the last update.
    const std::vector<int>& order() const { return order_; }
    // How many updates ordered every slot afresh (the others kept the order).
    std::uint64_t freshOrders() const { return freshOrders_; }

    // More changed slots than this (or more than a quarter of the row) are cheaper to order
    // afresh than to take out and put back one by one.
    static constexpr int kMostKeptChanges = 24;

private:
    struct Change {
        int slot;
        bool wasIn;
        float wasKey;
    };
    void record(int slot, bool in, float key);
    void orderAfresh();
    void orderChanges();
    // Whether the exchange order of the ties of `key` may differ after the changes.
    bool tiesAffected(float key) const;

    std::vector<float> key_;       // per slot, as set
    std::vector<char> in_;         // per slot, as set
    std::vector<char> changed_;    // per slot: listed in changes_
    std::vector<int> above_;       // per slot that is in: earlier slots in with a higher key
    std::vector<Change> changes_;  // since the last update, each slot once, with its old state
    std::vector<int> order_;
    int notNumbersIn_ = 0;            // slots in whose key is not a number, as set
    int notNumbersOrdered_ = 0;       // and as of the last update
    bool fresh_ = true;               // the next update orders afresh
    std::uint64_t freshOrders_ = 0;
    ExchangeSortOrder exchange_;
    std::vector<float> keys_;         // the keys of the slots that are in, during a fresh order
    std::vector<int> slotsIn_;        // and their slots
    std::vector<int> members_;        // slots of one tie, in slot order
    std::vector<int> membersHigher_;  // their above_
    std::vector<int> tieOrder_;       // their final order
};
