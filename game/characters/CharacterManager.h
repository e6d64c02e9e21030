#pragma once
#include <memory>
#include <vector>

#include "engine/scene/handle.h"
#include "game/interactables/Interactable.h"

namespace stage {
class Collider2D;
class SceneObject;
struct AudioClip;
} // namespace stage
class PlacingObjectData;

// A draggable person. It replaces the base drop with its own: a free point of a listed
// placing area (a 0.25 s glide), a listed area without points (where it was let go), the
// ground where it stands, an area or ground straight below, and otherwise back to where it
// was picked up or, when it came from low on the screen, into the character bar. It owns
// one active dress and one active pair of pants (switched by index), two hands that hold
// items and are shown whenever it is dropped in the room, and its own depth rule among
// neighbouring characters.
class CharacterManager : public Interactable {
public:
    // Dress and pants variants (child objects); exactly one of each is active.
    std::vector<stage::Ref<stage::SceneObject>> arrayOfDress;
    std::vector<stage::Ref<stage::SceneObject>> arrayOfPants;
    // Index of the active dress / pants; taken on start, the dress one written by dressing.
    int currentDressNumber = 0;
    int currentPantNumber = 0;
    // On start, take the hands from the first child of "LeftArm_3" and of "RightArm_3".
    bool AutoGetParts = false;
    // Slot 0 the left hand, slot 1 the right hand. A hand's first child holds the item in
    // that hand as its own first child. A slot may be empty; it is then skipped.
    std::vector<stage::Ref<stage::SceneObject>> arrayOfHands{nullptr, nullptr};
    // Every enabled placing area of the character's hierarchy, its own included (on start).
    std::vector<stage::Ref<PlacingObjectData>> arrayOfBodyParts;
    // True while the character stands in the character bar.
    bool isInCharacterBar = true;
    // Garments tagged "MaleDress" / "FemaleDress" fit this character.
    bool isMale = false;
    bool isFemale = false;
    // Played by the animation event BounceSoundPlay; may be empty.
    std::shared_ptr<stage::AudioClip> bounceSound;

    // World y (world units) of a pick-up at or below which a character returns to the bar.
    static constexpr float kBarPickUpY = -5.12f;

    // ---- Lifecycle
    // Half the screen height, the base start, the hands (AutoGetParts), the body parts and
    // the active dress and pants indices. Says once when a hand slot stays empty.
    void onStart() override;

    // ---- Drop
    // The character's own drop resolution (replaces the base one entirely).
    void InteractedWith() override;
    // Depth among neighbours: order |trunc(half screen height px) - trunc(y * 10)| plus the
    // highest order of another character standing within 0.1 world units, on
    // "Default_Layer"; then the scene-wide sort when on the ground. The base operations keep
    // running the base rule.
    void ChangeMySortingOrderAccordingToWorld();
    // Nothing found: back to the pick-up position (the drop is tried once more there), or,
    // when it was picked up at y <= kBarPickUpY, to the nearest free standing point of the
    // character bar.
    void ResetMyCharacter();
    // The character's part of going back into the bar: off the ground, in the bar, on
    // "Character_Layer" at its initial order, at the bar's scale, delayed calls cancelled.
    void ResetToCharacterBar();

    // ---- Outfit
    // currentDressNumber / currentPantNumber = the last active variant's index (unchanged
    // when none is active).
    void GetActiveDressNumber();
    void GetActivePantNumber();
    // Shows only variant `index`. An index outside the list changes nothing and is told
    // once in the log. The caller writes the current number.
    void ChangeMyDressTo(int index);
    void ChangeMyPantTo(int index);

    // ---- Animation events
    // Plays bounceSound once on the effect channel, when set.
    void BounceSoundPlay();
    void ResetMyAnimatorEventValues();

    // ---- Hands
    // The hand in slot 0 (left) or 1 (right), or null when the slot is empty.
    stage::SceneObject* hand(int slot) const;
    // Shows or hides both hands; empty slots are skipped.
    void setHandsActive(bool on);

    template <class B> static void describe(B& b);

private:
    // The character's use of a listed entry met at it or below it; true when it was placed.
    bool takeAreaEntry(const AreaEntry& e, bool foundBelow);
    void showOnly(std::vector<stage::Ref<stage::SceneObject>>& variants, int index, const char* what);
    void findHands();
    // The bar's scale for a character standing in it (CharacterScalingUpFactor), or the
    // character's own scale when the scene has no bar.
    float barScale();

    bool stopRecursion = false;
    bool stopAnimationEvent = false;
    float screenHeightFromCenter = 0;
};
