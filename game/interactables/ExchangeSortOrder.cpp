#include "game/interactables/ExchangeSortOrder.h"

#include <algorithm>
#include <cmath>

namespace {

// A counting tree (Fenwick tree): place p (from 0) is kept at tree[p + 1].
void addAt(std::vector<int>& tree, int place, int amount) {
    for (int i = place + 1; i < static_cast<int>(tree.size()); i += i & -i) tree[i] += amount;
}
int countBelow(const std::vector<int>& tree, int place) {  // places 0 .. place - 1
    int total = 0;
    for (int i = place; i > 0; i -= i & -i) total += tree[i];
    return total;
}
// The place holding the count-th (from 0) of the places whose count is one.
int placeOfRank(const std::vector<int>& tree, int count) {
    const int size = static_cast<int>(tree.size()) - 1;
    int step = 1;
    while (step * 2 <= size) step *= 2;
    int at = 0;
    for (; step > 0; step /= 2)
        if (at + step <= size && tree[at + step] <= count) {
            at += step;
            count -= tree[at];
        }
    return at;  // tree[at + 1] holds it
}
// Every place counted once.
void fillOnes(std::vector<int>& tree, int size) {
    tree.assign(size + 1, 0);
    for (int i = 1; i <= size; ++i) tree[i] = i & -i;
}

} // namespace

void ExchangeSortOrder::compute(const std::vector<float>& keys, std::vector<int>& order) {
    const int n = static_cast<int>(keys.size());
    order.resize(n);
    valid_.clear();
    for (int i = 0; i < n; ++i)
        if (!std::isnan(keys[i])) valid_.push_back(i);
    const int m = static_cast<int>(valid_.size());

    // Sorted as (key, position) pairs side by side: no indirection in the comparisons.
    keyed_.resize(m);
    for (int p = 0; p < m; ++p) keyed_[p] = {keys[valid_[p]], p};
    std::sort(keyed_.begin(), keyed_.end(), [](const Keyed& a, const Keyed& b) {
        return a.key > b.key || (a.key == b.key && a.position < b.position);
    });
    byKey_.resize(m);
    rank_.resize(m);
    int ranks = 0;
    for (int s = 0; s < m; ++s) {
        if (s > 0 && keyed_[s].key != keyed_[s - 1].key) ++ranks;
        byKey_[s] = keyed_[s].position;
        rank_[keyed_[s].position] = ranks;
    }

    // How many earlier entries have a higher key, for each entry.
    tree_.assign(ranks + 2, 0);
    above_.resize(m);
    for (int p = 0; p < m; ++p) {
        above_[p] = countBelow(tree_, rank_[p]);
        addAt(tree_, rank_[p], 1);
    }

    sorted_.resize(m);
    for (int start = 0; start < m;) {
        int end = start + 1;
        while (end < m && rank_[byKey_[end]] == rank_[byKey_[start]]) ++end;
        const int count = end - start;
        if (count == 1) {
            sorted_[start] = byKey_[start];
        } else {
            groupHigher_.resize(count);
            groupOrder_.resize(count);
            for (int k = 0; k < count; ++k) groupHigher_[k] = above_[byKey_[start + k]];
            orderTies(groupHigher_.data(), count, start, groupOrder_.data());
            for (int j = 0; j < count; ++j) sorted_[start + j] = byKey_[start + groupOrder_[j]];
        }
        start = end;
    }

    // Keys that are not numbers keep their places; the sorted entries fill the others.
    int next = 0;
    for (int i = 0; i < n; ++i) {
        if (std::isnan(keys[i])) order[i] = i;
        else order[i] = valid_[sorted_[next++]];
    }
}

void ExchangeSortOrder::orderTies(const int* higherBefore, int count, int higherTotal, int* order) {
    if (count <= 0) return;
    // The queue as a list with a head: moving the front to the back moves the head on by one;
    // a run that joins at the back goes in just before the head.
    insertAt_.clear();
    insertRun_.clear();
    int size = 0, head = 0, passed = 0;
    for (int k = 0; k < count;) {
        const int higher = higherBefore[k];
        int run = 1;
        while (k + run < count && higherBefore[k + run] == higher) ++run;
        if (size > 0) head = (head + (higher - passed)) % size;
        insertAt_.push_back(head);
        insertRun_.push_back(run);
        if (size > 0) head += run;
        size += run;
        passed = higher;
        k += run;
    }
    head = (head + (higherTotal - passed)) % size;
    if (insertAt_.size() == 1) {  // one run: the members in order, turned around the head
        for (int j = 0; j < count; ++j) order[j] = (head + j) % count;
        return;
    }

    // Places in the final list: the last insert holds its places for good; each earlier one
    // takes its places among those still free.
    fillOnes(tree_, count);
    places_.resize(count);
    int k = count;
    for (std::size_t t = insertAt_.size(); t-- > 0;) {
        k -= insertRun_[t];
        for (int j = 0; j < insertRun_[t]; ++j) {
            const int place = placeOfRank(tree_, insertAt_[t]);
            addAt(tree_, place, -1);
            places_[k + j] = place;
        }
    }
    queue_.resize(count);
    for (int j = 0; j < count; ++j) queue_[places_[j]] = j;
    for (int j = 0; j < count; ++j) order[j] = queue_[(head + j) % count];
}
