#pragma once

namespace stage { class SceneObject; }
class Interactable;

// The character behaviour (the Interactable registered as "CharacterManager") on `o`, or
// null when `o` is none or carries none. Characters are found by their registered type name
// so that the drop and depth rules need nothing of the characters' own code.
Interactable* characterManagerOf(stage::SceneObject* o);
