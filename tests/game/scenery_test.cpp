// Ambient scenery: clouds and cars copied from templates and drifting to the destination
// trigger, and day and night. Small scenes written here, run on the game test room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/scheduler.h"
#include "game/core/GameManager.h"
#include "game/scenery/CarSpawnerScript.h"
#include "game/scenery/CloudAnimation.h"
#include "game/scenery/DayAndNightAnimation.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {

constexpr float kDt = 0.02f;

// What a sky scene holds. Templates are written as JSON objects; the spawners list them by id.
struct Sky {
    std::vector<std::string> cloudTemplates;  // ids of objects in `extra`
    std::vector<std::string> carTemplates;
    float minDelay = 4, maxDelay = 4;
    float minY = 2, maxY = 3;
    float speed = 1;
    bool destinationTrigger = true;
    float destinationX = -10;
    std::string extra;  // more objects, each followed by a comma
};

std::string refs(const std::vector<std::string>& ids) {
    std::string out = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + std::string("{\"ref\": \"") + ids[i] + "\"}";
    return out + "]";
}

std::string skyScene(const Sky& s) {
    const std::string timing = "\"minDelay\": " + std::to_string(s.minDelay) + ", \"maxDelay\": " + std::to_string(s.maxDelay) +
                               ", \"minY\": " + std::to_string(s.minY) + ", \"maxY\": " + std::to_string(s.maxY) +
                               ", \"speed\": " + std::to_string(s.speed) + ", \"box\": {\"ref\": \"box\"}";
    return R"({"objects": [)" + s.extra +
           R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
                {"type": "Camera", "orthographicSize": 5.4},
                {"type": "CloudAnimation", "cloudsToInstantiate": )" + refs(s.cloudTemplates) + ", " + timing + R"(},
                {"type": "CarSpawnerScript", "carsToInstantiate": )" + refs(s.carTemplates) + ", " + timing +
           R"(, "tyreSpeed": 300}]},
              {"id": "box", "name": "Destination", "position": [)" + std::to_string(s.destinationX) + R"(, 0], "components": [)" +
           (s.destinationTrigger ? R"({"type": "BoxCollider2D", "isTrigger": true, "size": [1, 20]}, )" : "") +
           R"({"type": "DestroyCloudsScript"}]}]})";
}

// A template of each kind, at x with a 1 x 1 collider, inactive and turned.
std::string cloud(const std::string& id, float x) {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "tag": "cloud", "active": false, "rotation": 30, "position": [)" +
           std::to_string(x) + R"(, 4], "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},)";
}
std::string car(const std::string& id, float x) {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "tag": "car", "active": false, "position": [)" + std::to_string(x) +
           R"(, -3], "components": [{"type": "BoxCollider2D", "size": [1, 1]},
              {"type": "AudioSource", "clip": "sounds/car_engine.wav", "loop": true, "playOnAwake": false}],
            "children": [{"name": "Tyre", "tag": "tyre", "components": [{"type": "Rigidbody2D"}]},
                         {"name": "Hubcap", "components": [{"type": "Rigidbody2D"}]}]},)";
}

std::vector<stage::SceneObject*> copiesTagged(Room& room, const std::string& tag) {
    std::vector<stage::SceneObject*> out;
    for (auto* o : room.all())
        if (o->compareTag(tag) && o->activeSelf() && !o->destroyQueued()) out.push_back(o);
    return out;
}

CloudAnimation& clouds(Room& room) { return room.get<CloudAnimation>("Main Camera"); }
CarSpawnerScript& cars(Room& room) { return room.get<CarSpawnerScript>("Main Camera"); }

// ------------------------------------------------------------------ spawning

TEST(Spawners, AnEmptyTemplateListMakesNothingAndNeverWaits) {
    Room room{kDt, {480, 270}};
    ASSERT_TRUE(room.loadText(skyScene({}))) << room.error->text();
    room.seconds(10);
    EXPECT_TRUE(copiesTagged(room, "cloud").empty());
    EXPECT_TRUE(copiesTagged(room, "car").empty());
    EXPECT_EQ(room.rt.system<stage::Scheduler>()->sequenceCount(), 0u);
}

TEST(Spawners, WithDelaysOfFourACopyComesEveryFourSeconds) {
    for (const std::string kind : {"cloud", "car"}) {
        SCOPED_TRACE(kind);
        Room room{kDt, {480, 270}};
        Sky sky;
        (kind == "cloud" ? sky.cloudTemplates : sky.carTemplates) = {"T"};
        sky.extra = kind == "cloud" ? cloud("T", 8) : car("T", 8);
        sky.speed = 0;
        ASSERT_TRUE(room.loadText(skyScene(sky))) << room.error->text();
        // The first on the first frame, then one 4 s later (and up to a frame) each time.
        struct Mark {
            float at;  // seconds since the first frame
            std::size_t copies;
        };
        float elapsed = kDt;
        for (const Mark m : {Mark{0.02f, 1}, Mark{3.96f, 1}, Mark{4.06f, 2}, Mark{7.98f, 2}, Mark{8.06f, 3}}) {
            room.seconds(m.at - elapsed);
            elapsed = m.at;
            EXPECT_EQ(copiesTagged(room, kind).size(), m.copies) << "at " << m.at;
        }
        // Each copy: the template's name and x, a y in range, unturned, at the top of the scene.
        for (auto* copy : copiesTagged(room, kind)) {
            EXPECT_EQ(copy->name, "T");
            EXPECT_EQ(copy->transform().parent(), nullptr);
            EXPECT_FLOAT_EQ(copy->transform().position().x, 8);
            EXPECT_GE(copy->transform().position().y, sky.minY);
            EXPECT_LE(copy->transform().position().y, sky.maxY);
            EXPECT_EQ(copy->transform().rotation(), 0.f);
        }
        const auto& live = kind == "cloud" ? clouds(room).clouds : cars(room).car;
        EXPECT_EQ(live.size(), 3u);
    }
}

TEST(Spawners, ACarMadeWhileSoundIsOffStaysSilent) {
    Room room{kDt, {480, 270}};
    Sky sky;
    sky.carTemplates = {"T"};
    sky.extra = car("T", 8);
    sky.speed = 0;
    GameManager::soundState = false;
    ASSERT_TRUE(room.loadText(skyScene(sky))) << room.error->text();
    GameManager::soundState = true;
    room.seconds(4.1f);
    auto made = copiesTagged(room, "car");
    ASSERT_EQ(made.size(), 2u);
    // Both engines run; the first, made with sound off, stays silent.
    EXPECT_EQ(made[0]->getComponent<stage::AudioSource>()->volume, 0.f);
    EXPECT_EQ(made[1]->getComponent<stage::AudioSource>()->volume, 1.f);
    EXPECT_TRUE(made[0]->getComponent<stage::AudioSource>()->isPlaying());
    EXPECT_TRUE(made[1]->getComponent<stage::AudioSource>()->isPlaying());
}

TEST(Spawners, CopiesDriftToTheDestinationAndCarWheelsTurn) {
    struct Case {
        const char* what;
        float templateX;
        float afterOneSecond;  // x of the copy
    };
    for (const Case c : {Case{"two units a second toward it, from its first frame", 8, 8 - 2 * (1 + kDt)},
                         Case{"already at its x: it stays", -10, -10}}) {
        SCOPED_TRACE(c.what);
        Room room{kDt, {480, 270}};
        Sky sky;
        sky.carTemplates = {"T"};
        sky.extra = car("T", c.templateX);
        sky.speed = 2;
        sky.destinationTrigger = false;  // nothing removes it here
        ASSERT_TRUE(room.loadText(skyScene(sky))) << room.error->text();
        const float y = copiesTagged(room, "car").at(0)->transform().position().y;
        room.seconds(1);
        stage::SceneObject* copy = copiesTagged(room, "car").at(0);
        EXPECT_NEAR(copy->transform().position().x, c.afterOneSecond, 1e-3f);
        EXPECT_FLOAT_EQ(copy->transform().position().y, y);
        EXPECT_EQ(copy->transform().find("Tyre")->object().getComponent<stage::Rigidbody2D>()->angularVelocity, 300.f);
        EXPECT_EQ(copy->transform().find("Hubcap")->object().getComponent<stage::Rigidbody2D>()->angularVelocity, 0.f);
    }
}

TEST(Spawners, TheDestinationRemovesTheArrivingCopyItself) {
    Room room{kDt, {480, 270}};
    Sky sky;
    // The older cloud starts far away, the younger close by: the younger arrives first.
    sky.cloudTemplates = {"Far", "Near"};
    sky.carTemplates = {"Toot"};
    sky.extra = cloud("Far", 9) + cloud("Near", -7) + car("Toot", -7);
    sky.minDelay = sky.maxDelay = 0.5f;
    sky.speed = 1;
    ASSERT_TRUE(room.loadText(skyScene(sky))) << room.error->text();
    // Let a few copies exist, then stop the spawners and follow the ones alive.
    room.seconds(1.2f);
    clouds(room).cloudsToInstantiate.clear();
    cars(room).carsToInstantiate.clear();
    room.seconds(6);
    // Every cloud that came near has gone, and each took its own entry with it: the list
    // holds exactly the clouds still alive, oldest first.
    std::vector<stage::SceneObject*> alive = copiesTagged(room, "cloud");
    std::vector<stage::SceneObject*> listed;
    for (const auto& ref : clouds(room).clouds) listed.push_back(ref.get());
    EXPECT_EQ(listed, alive);
    for (auto* o : alive) EXPECT_EQ(o->name, "Far");
    EXPECT_FALSE(alive.empty());
    // Cars: gone, out of the list, and named in the log.
    EXPECT_TRUE(copiesTagged(room, "car").empty());
    EXPECT_TRUE(cars(room).car.empty());
    EXPECT_GE(room.logCount("Toot"), 1);
}

// ------------------------------------------------------------------ day and night

std::string dayNightScene(int dayBackgrounds) {
    std::string objects;
    std::vector<std::string> day;
    for (int i = 0; i < dayBackgrounds; ++i) {
        objects += R"({"id": "day)" + std::to_string(i) + R"(", "name": "Day )" + std::to_string(i) +
                   R"(", "components": [{"type": "SpriteRenderer", "sprite": "game/interactables/square.svg"}]},)";
        day.push_back("day" + std::to_string(i));
    }
    return R"({"objects": [)" + objects + R"(
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5.4}]},
        {"id": "night", "name": "Night", "components": [{"type": "SpriteRenderer", "sprite": "game/interactables/square.svg", "color": [1, 1, 1, 0]}]},
        {"id": "lamp", "name": "Lamp", "components": [{"type": "SpriteRenderer", "sprite": "game/interactables/square.svg", "color": [1, 1, 1, 0]}]},
        {"name": "Stars", "components": [{"id": "stars", "type": "ParticleSystem", "playOnAwake": false}]},
        {"name": "Cycle", "components": [{"type": "DayAndNightAnimation", "dayBg": )" + refs(day) +
           R"(, "nightBg": [{"ref": "night"}], "lampLights": [{"ref": "lamp"}], "starPS": {"ref": "stars"}, "delayTime": 2, "fadeSpeed": 0.5}]}]})";
}

TEST(DayAndNight, TwoCyclesOfNightAndDay) {
    Room room{kDt, {480, 270}};
    DayAndNightAnimation::isDayTime = false;  // as a scene left at night would leave it
    ASSERT_TRUE(room.loadText(dayNightScene(2))) << room.error->text();
    EXPECT_TRUE(DayAndNightAnimation::isDayTime);
    auto alpha = [&](const std::string& name) { return game_test::sprite(room.obj(name)).color.a; };
    auto stars = [&] { return room.obj("Stars").getComponent<stage::ParticleSystem>()->isPlaying(); };
    struct Mark {
        float at;  // seconds since the scene started
        bool day;
        float dayAlpha, nightAlpha;  // of the backgrounds, and of the lamp with the night
        bool starsOn;
        std::vector<std::string> log;
    };
    const std::vector<std::string> night = {"2", "3"}, nightAndDay = {"2", "3", "4", "5", "6"};
    const std::vector<std::string> twoCycles = {"2", "3", "4", "5", "6", "2", "3", "4", "5", "6"};
    float elapsed = kDt;
    for (const Mark& m : {Mark{1.9f, true, 1, 0, false, {}},
                          // Night falls at 2 s; the stars come out when the night has faded in.
                          Mark{2.2f, false, -1, -1, false, night},
                          Mark{2.6f, false, 0, 1, true, night},
                          // Day comes back at 4 s, stars off at once.
                          Mark{4.1f, true, -1, -1, false, nightAndDay},
                          Mark{4.6f, true, 1, 0, false, nightAndDay},
                          Mark{6.6f, false, 0, 1, true, {"2", "3", "4", "5", "6", "2", "3"}},
                          Mark{8.6f, true, 1, 0, false, twoCycles}}) {
        SCOPED_TRACE(m.at);
        room.seconds(m.at - elapsed);
        elapsed = m.at;
        EXPECT_EQ(DayAndNightAnimation::isDayTime, m.day);
        if (m.dayAlpha >= 0) {
            EXPECT_FLOAT_EQ(alpha("Day 0"), m.dayAlpha);
            EXPECT_FLOAT_EQ(alpha("Day 1"), m.dayAlpha);
            EXPECT_FLOAT_EQ(alpha("Night"), m.nightAlpha);
            EXPECT_FLOAT_EQ(alpha("Lamp"), m.nightAlpha);
        } else {
            // Mid-fade.
            EXPECT_GT(alpha("Night"), 0.f);
            EXPECT_LT(alpha("Night"), 1.f);
        }
        EXPECT_EQ(stars(), m.starsOn);
        EXPECT_EQ(room.rt.log.lines(), m.log);
    }
}

} // namespace
