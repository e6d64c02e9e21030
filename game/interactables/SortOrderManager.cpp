/*
 * Gives the grounded items of a scene their sprite sorting orders while reusing what it can from
 * the sort before. SortItems queues one run of SortItemsNow, which refreshes a Listed record per
 * item, feeds its ground flag and height to order_, and lists drawn_ again when the order or a
 * sprite list changed. A last pass numbers drawn_ upwards from the first item's highest order.
 * Records refer to stretches of the shared sprites_ by index while drawn_ holds the pointers
 * themselves, so compactSprites can move the stretches without touching drawn_.
 */
#include "game/interactables/SortOrderManager.h"

#include <algorithm>

#include "engine/content/describe.h"
#include "engine/render/draw_prep.h"
#include "engine/render/sorting_orders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/core/GameStatics.h"
#include "game/interactables/Interactable.h"

void SortOrderManager::onCreate() { instance = this; }

void SortOrderManager::SortItems() {
    stage::DrawPrep* prep = runtime().system<stage::DrawPrep>();
    if (!prep) {  // a run without the drawing subsystem: nothing waits for a frame's end
        SortItemsNow();
        return;
    }
    prep->once(*this, [this] { SortItemsNow(); });
}

bool SortOrderManager::sortPending() const {
    const stage::DrawPrep* prep = runtime().system<stage::DrawPrep>();
    return prep && prep->pending(*this);
}

// The entry's stretch stays in sprites_ and is only counted as unused, so the other items' indices
// stay valid. A second call adds nothing, because the count is already zero.
void SortOrderManager::forgetSprites(Listed& entry) {
    unusedSprites_ += static_cast<std::size_t>(entry.spriteCount);
    entry.spritesFound = false;
    entry.spriteCount = 0;
}

// Appends the sprites as a new stretch at the end of sprites_. The caller has already given up an
// old stretch through forgetSprites. The refound_ mark makes listDrawnSprites copy this item again
// even if its place is unchanged.
void SortOrderManager::findSprites(int slot, Listed& entry, stage::SceneObject& listedObject) {
    entry.firstSprite = static_cast<int>(sprites_.size());
    listedObject.forEachComponentInChildren<stage::SpriteRenderer>(
        stage::Include::ActiveOnly, [this](stage::SpriteRenderer& sprite) { sprites_.push_back(&sprite); });
    entry.spriteCount = static_cast<int>(sprites_.size()) - entry.firstSprite;
    entry.spritesFound = true;
    if (!refound_[slot]) {
        refound_[slot] = 1;
        refoundSlots_.push_back(slot);
    }
}

// Runs only when at least 1024 entries are unused and they make up half of the list or more. With
// 1500 unused out of 2600, the 1100 used ones are copied together and each firstSprite is moved to
// match.
void SortOrderManager::compactSprites() {
    if (unusedSprites_ < 1024 || 2 * unusedSprites_ < sprites_.size()) return;
    compacted_.clear();
    for (Listed& entry : listed_) {
        if (!entry.spritesFound) continue;
        const int first = static_cast<int>(compacted_.size());
        compacted_.insert(compacted_.end(), sprites_.begin() + entry.firstSprite,
                          sprites_.begin() + entry.firstSprite + entry.spriteCount);
        entry.firstSprite = first;
    }
    sprites_.swap(compacted_);
    unusedSprites_ = 0;
}

void SortOrderManager::SortItemsNow() {
    const std::size_t count = arrayOfInteractableObjects.size();
    if (listed_.size() != count) {
        // Slots past the new end give up their stretches before resize drops their records, or
        // unusedSprites_ would come out too low.
        for (std::size_t i = count; i < listed_.size(); ++i) forgetSprites(listed_[i]);
        listed_.resize(count);
        refound_.resize(count, 0);
        order_.resize(static_cast<int>(count));
    }
    bool spritesFound = false;
    for (std::size_t i = 0; i < count; ++i) {
        stage::SceneObject* listedObject = arrayOfInteractableObjects[i].get();
        Listed& entry = listed_[i];
        const int slot = static_cast<int>(i);
        if (!listedObject) {
            forgetSprites(entry);
            entry = Listed{};
            // A slot whose object is gone stays in the list but leaves the order, so slot numbers
            // keep matching arrayOfInteractableObjects.
            order_.set(slot, false, 0);
            continue;
        }
        // The same object with the same subtree: the same Interactable and the same sprites.
        if (listedObject != entry.object || listedObject->serial() != entry.serial || listedObject->subtreeVersion() != entry.version) {
            forgetSprites(entry);
            entry.object = listedObject;
            entry.serial = listedObject->serial();
            entry.version = listedObject->subtreeVersion();
            entry.item = listedObject->getComponent<Interactable>();
        }
        // Most items are roots: their flag and local height are their world ones.
        const stage::Transform& pose = listedObject->transform();
        const bool root = pose.parent() == nullptr;
        if (const bool active = root ? listedObject->activeSelf() : listedObject->activeInHierarchy(); active != entry.active) {
            // A list holds only sprites on active objects, so it is stale once the item itself is
            // switched on or off.
            forgetSprites(entry);
            entry.active = active;
        }
        const bool grounded = entry.item && entry.item->isOnGround;
        order_.set(slot, grounded, !grounded ? 0.f : root ? pose.localPosition().y : pose.position().y);
        // Sprites are looked up only for grounded items; one in the air waits until it lands.
        if (grounded && !entry.spritesFound) {
            findSprites(slot, entry, *listedObject);
            spritesFound = true;
        }
    }
    // update() has to stand first: behind a true spritesFound the || would skip it and the order
    // would stay old.
    if (order_.update() || spritesFound) listDrawnSprites();
    // The marks are cleared only after listDrawnSprites has read them, and only for the slots that
    // were set.
    for (int slot : refoundSlots_) refound_[slot] = 0;
    refoundSlots_.clear();
    compactSprites();

    const std::vector<int>& places = order_.order();
    if (places.empty()) return;
    // The first item keeps its orders and sets the base. If its highest is 7 and drawn_ holds 5
    // sprites, they get 8 to 12 and highestSortOrder ends at 12.
    highestSortOrder = stage::highestSortingOrder(*listed_[places[0]].object);
    // Each sprite's order is known before it is read: the reads overlap.
    const int base = highestSortOrder + 1;
    for (std::size_t numbered = 0; numbered < drawn_.size(); ++numbered) {
        const int order = base + static_cast<int>(numbered);
        if (drawn_[numbered]->sortingOrder != order) drawn_[numbered]->sortingOrder = order;
    }
    highestSortOrder += static_cast<int>(drawn_.size());
}

// Replaces only the middle of drawn_. Say the places were 4, 2, 7, 5 with 3, 2 and 1 sprites after
// the first, and 7 gives way to 9, which has 4. Then front is 2 and back is 1, the cut runs from 3
// to 5, shift is 2, and item 5 now starts at 7 instead of 5.
void SortOrderManager::listDrawnSprites() {
    const std::vector<int>& places = order_.order();
    const std::size_t before = drawnPlaces_.size(), now = places.size();
    // Items at the same place from the front, or from the back, with the same sprites keep
    // their stretch of drawn_; the stretch between them is listed again.
    auto kept = [&](std::size_t placeBefore, std::size_t placeNow) {
        return drawnPlaces_[placeBefore] == places[placeNow] && !refound_[places[placeNow]];
    };
    // Place 0 is skipped because the first item's sprites are not in drawn_.
    std::size_t front = 1;
    while (front < before && front < now && kept(front, front)) ++front;
    std::size_t back = 0;
    while (front + back < before && front + back < now && kept(before - 1 - back, now - 1 - back)) ++back;
    const std::size_t cutFrom = front < before ? static_cast<std::size_t>(drawnStart_[front]) : drawn_.size();
    const std::size_t cutTo = back > 0 ? static_cast<std::size_t>(drawnStart_[before - back]) : drawn_.size();

    between_.clear();
    startsNow_.assign(drawnStart_.begin(), drawnStart_.begin() + static_cast<std::ptrdiff_t>(std::min(front, before)));
    // One start remains even for an empty order, standing for place 0, whose value is not used.
    startsNow_.resize(std::max<std::size_t>(now, 1), 0);
    for (std::size_t place = front; place + back < now; ++place) {
        const Listed& entry = listed_[places[place]];
        startsNow_[place] = static_cast<int>(cutFrom + between_.size());
        between_.insert(between_.end(), sprites_.begin() + entry.firstSprite,
                        sprites_.begin() + entry.firstSprite + entry.spriteCount);
    }
    const std::ptrdiff_t shift =
        static_cast<std::ptrdiff_t>(between_.size()) - static_cast<std::ptrdiff_t>(cutTo - cutFrom);
    for (std::size_t fromBack = 1; fromBack <= back; ++fromBack)
        startsNow_[now - fromBack] = drawnStart_[before - fromBack] + static_cast<int>(shift);

    const auto at = drawn_.begin() + static_cast<std::ptrdiff_t>(cutFrom);
    // With equal lengths the middle is overwritten in place and the tail need not move.
    if (shift == 0) {
        std::copy(between_.begin(), between_.end(), at);
    } else {
        drawn_.erase(at, drawn_.begin() + static_cast<std::ptrdiff_t>(cutTo));
        // The position is worked out afresh, since erase has invalidated the iterator at.
        drawn_.insert(drawn_.begin() + static_cast<std::ptrdiff_t>(cutFrom), between_.begin(), between_.end());
    }
    drawnStart_.swap(startsNow_);
    drawnPlaces_ = places;
}

template <class B> void SortOrderManager::describe(B& b) {
    b.field("arrayOfInteractableObjects", &SortOrderManager::arrayOfInteractableObjects);
    b.op("SortItems", &SortOrderManager::SortItems);
}

STAGE_REGISTER(SortOrderManager)
PLAYHOUSE_STATICS(SortOrderManager, SortOrderManager::instance)
