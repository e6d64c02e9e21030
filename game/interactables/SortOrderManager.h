#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/interactables/KeptExchangeOrder.h"

namespace stage {
class SceneObject;
class SpriteRenderer;
} // namespace stage
class Interactable;

// Orders every grounded item of the scene by height: the highest keeps its sorting orders
// and each lower one is drawn in front of all higher ones. One per scene.
class SortOrderManager : public stage::Behaviour {
public:
    // The manager of the scene created last; none once its object is gone.
    static inline stage::Ref<SortOrderManager> instance;

    // The items that take part in the scene-wide sort.
    std::vector<stage::Ref<stage::SceneObject>> arrayOfInteractableObjects;

    void onCreate() override;
    // Asks for the sort. However often it is asked in a frame, it runs once, at the end of
    // that frame's logic (stage::DrawPrep: after the starts, the drop steps, the tweens that
    // land and reset items and the animation events, before the frame's destroys, scene load
    // and drawing), so the frame the player sees and everything read after the frame show
    // it. Asked outside a frame, it runs in the next one; in a run without the drawing
    // subsystem, at once.
    void SortItems();
    // The sort itself, now: collects the listed items whose Interactable stands on the
    // ground, orders them by world y (highest first, in the exact order of the exchange sort,
    // see ExchangeSortOrder) and numbers the sprites on active objects of every item after
    // the first one upwards from the first one's highest order. Layers are not changed.
    // The order and what each item holds are kept from the sort before: an item whose
    // height, ground flag or objects changed is put back at its place (see
    // KeptExchangeOrder), an item is walked for its sprites again only when its subtree
    // changed, and a sprite is written only when its order differs. So a drop costs a look
    // at each listed item and each of their sprites, plus the items whose orders move.
    void SortItemsNow();
    // True between SortItems and the sort it asked for.
    bool sortPending() const;
    // How many sorts ordered every grounded item afresh (the others kept the order).
    std::uint64_t freshSorts() const { return order_.freshOrders(); }

    template <class B> static void describe(B& b);

private:
    // What the sorts found on a listed object, kept while the object and its subtree version
    // stay the same.
    struct Listed {
        const stage::SceneObject* object = nullptr;
        std::uint64_t serial = 0;
        std::uint64_t version = 0;
        Interactable* item = nullptr;  // its first live Interactable
        bool active = false;           // active in the hierarchy
        bool spritesFound = false;
        int firstSprite = 0;  // its sprite renderers on active objects, in visit order:
        int spriteCount = 0;  // sprites_[firstSprite ...]
    };
    void forgetSprites(Listed& entry);
    void findSprites(int slot, Listed& entry, stage::SceneObject& listedObject);
    // Drops the sprite lists no item uses any more once they are most of sprites_.
    void compactSprites();
    // drawn_ from the order and the items' sprite lists, listing again only the stretch
    // between the items that kept their places and sprites at the front and at the back.
    void listDrawnSprites();

    int highestSortOrder = 0;
    std::vector<Listed> listed_;  // parallel to arrayOfInteractableObjects
    std::vector<stage::SpriteRenderer*> sprites_;
    std::size_t unusedSprites_ = 0;
    std::vector<stage::SpriteRenderer*> compacted_;
    // The sprites the sort numbers, in numbering order: those of every grounded item after
    // the first, in the order of the items.
    std::vector<stage::SpriteRenderer*> drawn_;
    std::vector<int> drawnPlaces_;  // the order drawn_ was listed from
    std::vector<int> drawnStart_;   // per place of it after the first: where its sprites start
    std::vector<char> refound_;     // per listed object: its sprites were found in this sort
    std::vector<int> refoundSlots_;
    std::vector<stage::SpriteRenderer*> between_;  // scratch of listDrawnSprites
    std::vector<int> startsNow_;                   // scratch of listDrawnSprites
    KeptExchangeOrder order_;  // one slot per listed object: in while it stands on the ground
};
