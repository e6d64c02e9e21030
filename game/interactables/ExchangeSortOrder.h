#pragma once
#include <vector>

// The order in which the exchange sort
//
//     for i in 0 .. n-1:  for j in i+1 .. n-1:  if key[i] < key[j]: swap entries i and j
//
// leaves its entries (highest key first), found in O(n log n) instead of its n² / 2 steps,
// equal keys included: that sort does not keep equal keys in their first order (keys 1, 1, 2
// given as A, B, C end C, B, A), and this gives exactly its order.
//
// Why it is exact. Seen from one key k, the entries with keys above k pass one by one to the
// front, one per step of the outer loop; an entry of key k moves only in a step whose i holds
// it, and then to the place of the first higher entry after it, past the k's in between. So
// the k's behave as a queue: those before the first higher entry start it; every higher entry
// moves its front to its back (when it holds any); the k's that follow a higher entry join at
// the back after that move. The queue, once every higher entry has gone, is their final order.
// The queue is kept as a list with a moving head; its inserts are placed at the end in
// reverse order with a counting tree, so each key takes O(count · log count).
//
// A key that is not a number never moves (no comparison with it is true) and the others are
// sorted around it, as in the exchange sort.
class ExchangeSortOrder {
public:
    // Fills `order` so that order[p] is the index into `keys` of the entry that ends at place
    // p. Allocates only while the lists grow past the largest input seen.
    void compute(const std::vector<float>& keys, std::vector<int>& order);
    // After compute: for each key that is a number, in input order, how many earlier keys
    // are higher.
    const std::vector<int>& higherBefore() const { return above_; }

    // The final order of `count` entries of one key, given in input order, among the others:
    // higherBefore[k] is how many entries of a higher key stand before member k in the input,
    // higherTotal how many there are in all (lower keys play no part). Fills
    // order[0 .. count) with member numbers (0 .. count - 1) in final order. Allocates only
    // while its lists grow.
    void orderTies(const int* higherBefore, int count, int higherTotal, int* order);

private:

    struct Keyed {
        float key;
        int position;
    };
    std::vector<int> valid_;      // indices of keys that are numbers, in input order
    std::vector<Keyed> keyed_;    // their keys, sorted
    std::vector<int> byKey_;      // positions in valid_, highest key first, ties in input order
    std::vector<int> rank_;       // dense rank of each valid key, 0 for the highest
    std::vector<int> tree_;       // counting tree over ranks, then over queue places
    std::vector<int> above_;      // per valid position: earlier entries with a higher key
    std::vector<int> sorted_;     // valid positions in final order
    std::vector<int> insertAt_;   // queue inserts of a group: place of the head at each insert
    std::vector<int> insertRun_;  // and how many entries each insert adds
    std::vector<int> places_;     // final list place of each group member, in join order
    std::vector<int> queue_;      // group members by list place
    std::vector<int> groupHigher_;  // higherBefore of the members of one group during compute
    std::vector<int> groupOrder_;   // and their final order
};
