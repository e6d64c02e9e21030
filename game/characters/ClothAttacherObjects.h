#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "game/interactables/Interactable.h"

namespace stage {
class Collider2D;
class SceneObject;
class SpriteRenderer;
struct Sprite;
} // namespace stage
class CharacterManager;
class PlacingObjectData;

// A garment. Let go over a character it fits (tagged "MaleDress" for a character marked
// isMale, "FemaleDress" for isFemale) it changes that character's dress to its outfit
// index and goes home: back under the parent it had at start, at its sibling index and
// world position, scale 1. It may also be put on a listed placing area; on ground, or
// where nothing applies, it goes home.
class ClothAttacherObjects : public Interactable {
public:
    // Folded / unfolded look per outfit index.
    std::vector<std::shared_ptr<stage::Sprite>> arrayOfFoldedTextures;
    std::vector<std::shared_ptr<stage::Sprite>> arrayOfUnfoldedTextures;
    // The outfit this garment gives: an index into a character's arrayOfDress.
    int currentIndexHolding = 0;
    // Tag of the objects that can wear it (the characters' roots).
    std::string targetObjectTag;

    // The base start, then the home: world position, parent and sibling index.
    void onStart() override;
    // The garment's drop resolution (replaces the base one entirely).
    void InteractedWith() override;
    // Falls in 0.5 s to the world y of the nearest object tagged "Ground", then takes the
    // base world depth. Nothing when the scene has no ground.
    void GoToGround();
    // Shows the folded look of currentIndexHolding and fits the collider to it.
    void DressSprite();
    // Shows currentDressSprite, or the unfolded look whose folded sprite `startDress` shows;
    // then fits the collider.
    void resetDressSprite(stage::SceneObject* startDress);
    // Shows currentPantSprite when set; then fits the collider.
    void resetPantSprite();

    // Where the garment goes home: world position, parent object and sibling index.
    stage::Vec3 homePosition() const { return previousPosition; }
    stage::SceneObject* homeParent() const { return parentObject.get(); }
    int homeSiblingIndex() const { return childNum; }

    template <class B> static void describe(B& b);

private:
    enum class Search { Stopped, Continue };
    // The circle at the garment / the ray below: Stopped once the garment is dressed, placed
    // or sent home.
    Search probeAtGarment();
    Search lookDown();
    bool dress(CharacterManager& character);
    // Dresses the first character among hits[from...] that the garment fits.
    bool dressLaterCharacter(const std::vector<stage::Collider2D*>& hits, std::size_t from);
    bool fits(const CharacterManager& character) const;
    // The garment's use of a listed entry met at it or below it; true when it was placed.
    bool takeAreaEntry(const AreaEntry& e, bool foundBelow);
    void goHome();
    void show(const std::shared_ptr<stage::Sprite>& sprite);
    void rebuildCollider();

    stage::Ref<stage::SpriteRenderer> mySpriteRenderer;
    std::shared_ptr<stage::Sprite> currentDressSprite;
    std::shared_ptr<stage::Sprite> currentPantSprite;
    stage::Vec3 previousPosition{};
    stage::Ref<stage::SceneObject> parentObject;
    int childNum = 0;
};
