// Placing areas: the order placed items take, points gathered from children, the re-sort of
// the items inside an area, and what an area sets up on start.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "tests/game/room.h"

using namespace game_test;

namespace {

// Frames of exactly 0.05 s, so that 0.25 s and 0.5 s tweens end on a known frame.
constexpr float kDt = 0.05f;
constexpr const char* kRoomFile = "game/interactables/room.json";

TEST(PlacingAreaOrder, FollowsTheReferenceSpriteUnlessManual) {
    Room room(kDt);
    stage::SceneObject* furniture = room.rt.scenes().createObject("Sideboard");
    furniture->setActive(false);  // fields first, as a scene file sets them
    auto* ref = furniture->addComponent<stage::SpriteRenderer>();
    ref->sortingOrder = 7;
    ref->sortingLayerName = "Default_Layer";
    auto* area = furniture->addComponent<PlacingObjectData>();
    area->objectForReference_SP = ref;
    auto* manual = furniture->addComponent<PlacingObjectData>();
    manual->objectForReference_SP = ref;
    manual->isManualMode = true;
    manual->sortingOrderOfPlacingObject = 3;
    manual->sortingLayerNameOfPlacingObject = "Default";
    furniture->setActive(true);

    EXPECT_EQ(area->sortingOrderOfPlacingObject, 8) << "taken when enabled";
    ref->sortingOrder = 12;
    EXPECT_EQ(area->getSortingOrderToPlace(), 13) << "read again at every use";
    EXPECT_EQ(area->getSortingLayerNameToPlace(), "Default_Layer");
    EXPECT_EQ(manual->getSortingOrderToPlace(), 3);
    EXPECT_EQ(manual->getSortingLayerNameToPlace(), "Default");
}

TEST(PlacingAreaPoints, AutoGetTakesEveryDirectChildInSiblingOrder) {
    Room room(kDt);
    stage::SceneObject* bench = room.rt.scenes().createObject("Bench");
    for (const char* n : {"Seat0", "Seat1", "Seat2"}) room.rt.scenes().createObject(n, &bench->transform());
    room.rt.scenes().find("Seat1")->setActive(false);
    room.rt.scenes().createObject("Cushion", &room.rt.scenes().find("Seat0")->transform());
    bench->setActive(false);
    auto* area = bench->addComponent<PlacingObjectData>();
    area->isAutoGet = true;
    bench->setActive(true);

    std::vector<std::string> names;
    for (auto& p : area->arrayOfPoints) names.push_back(p ? p->name : "none");
    EXPECT_EQ(names, (std::vector<std::string>{"Seat0", "Seat1", "Seat2"}));
}

// An area with isAutoGet and no children has no points, so it takes an item anywhere inside.
TEST(PlacingAreaPoints, AutoGetWithoutChildrenTakesItemsAnywhere) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    PlacingObjectData& rug = room.area("Rug");
    rug.isAutoGet = true;
    rug.setEnabled(false);
    rug.setEnabled(true);
    EXPECT_TRUE(rug.arrayOfPoints.empty());
    room.item("Cup").arrayOfAreasToCollideWith.push_back(room.obj("Rug").getComponent<stage::Collider2D>());
    room.release("Cup", {-8.4f, -2.1f, 0});
    EXPECT_EQ(parentName(room.obj("Cup")), "Rug");
    EXPECT_TRUE(near(room.obj("Cup").transform().position(), {-8.4f, -2.1f, 0}));
}

// Items inside an area: the highest keeps its orders, the others are numbered on from the
// area's order, each sprite one above the last; equal heights are not kept in collected order.
TEST(PlacingAreaSort, ThreeItemsAtHeightsOneOneTwoEndInTheOrderCBA) {
    Room room(kDt);
    stage::SceneObject* shelf = room.rt.scenes().createObject("Shelf");
    auto* area = shelf->addComponent<PlacingObjectData>();
    area->isManualMode = true;
    area->sortingOrderOfPlacingObject = 10;
    auto put = [&](const char* name, float y, std::vector<int> orders) {
        stage::SceneObject* o = room.rt.scenes().createObject(name, &shelf->transform());
        o->transform().setPosition({0, y, 0});
        o->addComponent<Interactable>();
        for (std::size_t i = 0; i < orders.size(); ++i) {
            auto* holder = i == 0 ? o : room.rt.scenes().createObject(std::string(name) + "Part", &o->transform());
            holder->addComponent<stage::SpriteRenderer>()->sortingOrder = orders[i];
        }
        return o;
    };
    stage::SceneObject* a = put("A", 1, {0});
    stage::SceneObject* b = put("B", 1, {0, 5});
    stage::SceneObject* c = put("C", 2, {4});
    room.frames(1);

    area->SortItemsAccordingToPlacingObject();
    auto order = [](stage::SceneObject* o, int i = 0) { return o->getComponentsInChildren<stage::SpriteRenderer>()[i]->sortingOrder; };
    EXPECT_EQ(order(c), 4);
    EXPECT_EQ(order(b, 0), 11);
    EXPECT_EQ(order(b, 1), 12);
    EXPECT_EQ(order(a), 13);
}

TEST(PlacingAreaSort, ZeroOrOneItemChangesNothing) {
    Room room(kDt);
    stage::SceneObject* shelf = room.rt.scenes().createObject("Shelf");
    auto* area = shelf->addComponent<PlacingObjectData>();
    area->SortItemsAccordingToPlacingObject();
    stage::SceneObject* jar = room.rt.scenes().createObject("Jar", &shelf->transform());
    jar->addComponent<Interactable>();
    auto* r = jar->addComponent<stage::SpriteRenderer>();
    r->sortingOrder = 6;
    room.frames(1);
    area->SortItemsAccordingToPlacingObject();
    EXPECT_EQ(r->sortingOrder, 6);
}

// On start the area's collider becomes a trigger, and a looping area gets its own source.
TEST(PlacingAreaStart, ColliderBecomesATriggerAndALoopingAreaGetsItsSource) {
    Room room(kDt);
    stage::SceneObject* tub = room.rt.scenes().createObject("Tub");
    auto* box = tub->addComponent<stage::BoxCollider2D>();
    auto* area = tub->addComponent<PlacingObjectData>();
    area->isLoopType = true;
    area->ClipVolume = 0.3f;
    room.frames(1);

    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(area->myCollider2D.get(), box);
    stage::AudioSource* s = area->myAudioSource.get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, tub->getComponent<stage::AudioSource>());
    EXPECT_TRUE(s->loop);
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_FLOAT_EQ(s->volume, 0.3f);
}

// A disabled area is not a place to drop into.
TEST(PlacingAreaEnabled, DisabledAreaIsPassedOver) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    room.area("Shelf").setEnabled(false);
    room.release("Cup", {-6.3f, 2.1f, 0});
    room.seconds(0.5f);
    EXPECT_EQ(parentName(room.obj("Cup")), "");
    EXPECT_TRUE(room.item("Cup").isOnGround) << "looked down and fell to the floor";
}

// A scene whose item lists an area that is not there is refused with the file and place.
TEST(PlacingAreaContent, MissingAreaReferenceIsALoadErrorNamingTheFileAndPlace) {
    Room room(kDt);
    const std::string text = R"({"objects": [
        {"name": "Cup", "components": [{"type": "Interactable", "arrayOfAreasToCollideWith": [{"ref": "nowhere"}]}]}]})";
    EXPECT_FALSE(room.loadText(text, "broken_room.json"));
    ASSERT_TRUE(room.error.has_value());
    EXPECT_NE(room.error->text().find("broken_room.json"), std::string::npos) << room.error->text();
    EXPECT_NE(room.error->text().find("arrayOfAreasToCollideWith"), std::string::npos) << room.error->text();
    EXPECT_NE(room.error->text().find("nowhere"), std::string::npos) << room.error->text();
}

} // namespace
