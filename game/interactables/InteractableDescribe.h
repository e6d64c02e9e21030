/*
 * Hands a builder the name and member pointer of members of Interactable, through three calls:
 * field, state and op. The builder is a template parameter, so one list serves whichever builder a
 * caller passes, and the body sits in a header because it must be visible where it is
 * instantiated. It reads no values of an Interactable, only pointers to its members.
 */
#pragma once
// The field and operation table of Interactable. Subclasses include this in their .cpp and
// call Interactable::describe(b) first in their own describe.
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "game/interactables/Interactable.h"

template <class B> void Interactable::describe(B& b) {
    // The compiler checks the member pointer but not the string beside it, so renaming a member
    // leaves its listed name as it was.
    b.field("arrayOfAreasToCollideWith", &Interactable::arrayOfAreasToCollideWith);
    b.field("isAllowToDrag", &Interactable::isAllowToDrag);
    b.field("isCheckDownwards", &Interactable::isCheckDownwards);
    b.field("isAllowToChangeAnimation", &Interactable::isAllowToChangeAnimation);
    b.field("animationToTrigger", &Interactable::animationToTrigger);
    b.field("isAllowToResetAnimationOnTouch", &Interactable::isAllowToResetAnimationOnTouch);
    b.field("tappingSound", &Interactable::tappingSound);
    b.field("loopingSound", &Interactable::loopingSound);
    b.field("arrayOfObjectPlacedSounds", &Interactable::arrayOfObjectPlacedSounds);
    b.field("isLoopType", &Interactable::isLoopType);
    b.field("ClipVolume", &Interactable::ClipVolume);
    b.field("myAudioSource", &Interactable::myAudioSource);
    b.state("originalScale", &Interactable::originalScale);
    b.state("originalPosition", &Interactable::originalPosition);
    b.state("originalRotation", &Interactable::originalRotation);
    b.state("initParent", &Interactable::initParent);
    b.state("initSortingOrder", &Interactable::initSortingOrder);
    // The init value is listed as state, while isAllowToDrag itself is a field; isOnGround and
    // initIsOnGround are split the same way.
    b.state("initAllowToDrag", &Interactable::initAllowToDrag);
    b.state("initIsOnGround", &Interactable::initIsOnGround);
    b.field("DetectOnlyGroundWithinSomething", &Interactable::DetectOnlyGroundWithinSomething);
    b.field("DetectOnlyGroundWithinNothing", &Interactable::DetectOnlyGroundWithinNothing);
    b.field("hasParticle", &Interactable::hasParticle);
    b.field("isOnGround", &Interactable::isOnGround);
    b.state("initSortingLayer", &Interactable::initSortingLayer);
    b.state("lastInteractedWithObject", &Interactable::lastInteractedWithObject);
    b.state("boundsArea", &Interactable::boundsArea);
    b.state("screenHeightFromCenter", &Interactable::screenHeightFromCenter);
    // Each address must name one function: an overload of any of these would make it name a set,
    // and a cast would be needed to pick one.
    b.op("InteractedWith", &Interactable::InteractedWith);
    b.op("StartAction", &Interactable::StartAction);
    b.op("EndAction", &Interactable::EndAction);
    b.op("ResetMe", &Interactable::ResetMe);
    b.op("DetectNearestGround", &Interactable::DetectNearestGround);
    b.op("PlayLoopSound", &Interactable::PlayLoopSound);
    b.op("StopLoopSound", &Interactable::StopLoopSound);
    b.op("ChangeMySortingOrderAccordingToWorld", &Interactable::ChangeMySortingOrderAccordingToWorld);
}

