#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/project.h"
#include "engine/content/scene_loader.h"
#include "tests/engine/scene_test_support.h"

using namespace stage;

namespace {

struct BrokenCase { const char* what; const char* json; const char* path; const char* message; };

class BrokenScene : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenScene, IsRefusedWithFileAndJsonPath) {
    const auto& k = GetParam();
    Runtime rt;
    rt.paths.addRoot(PLAYHOUSE_TEST_FIXTURES);
    rt.scenes().createObject("Before");
    std::optional<ContentError> err;
    auto scene = SceneLoader(rt).loadText(k.json, "broken.json", "Broken", err);
    ASSERT_FALSE(scene);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->file, "broken.json");
    EXPECT_EQ(err->path, k.path);
    EXPECT_NE(err->message.find(k.message), std::string::npos) << err->message;
    EXPECT_NE(rt.scenes().find("Before"), nullptr) << "the running scene is untouched";
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenScene, ::testing::Values(
    BrokenCase{"unknown type", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})", "/objects/0/components/0/type", "unknown component type 'Nope'"},
    BrokenCase{"unknown field", R"({"objects":[{"components":[{"type":"Recorder","lable":"x"}]}]})", "/objects/0/components/0/lable", "unknown field 'lable'"},
    BrokenCase{"wrong value type", R"({"objects":[{"components":[{"type":"Recorder","hits":"three"}]}]})", "/objects/0/components/0/hits", "expected a number"},
    BrokenCase{"float for int", R"({"objects":[{"components":[{"type":"Recorder","hits":2.5}]}]})", "/objects/0/components/0/hits", "expected an integer"},
    BrokenCase{"missing reference", R"({"objects":[{"children":[{"components":[{"type":"Recorder","buddy":{"ref":"ghost"}}]}]}]})", "/objects/0/children/0/components/0/buddy", "no object with id 'ghost'"},
    BrokenCase{"reference of the wrong type", R"({"objects":[{"id":"o"},{"components":[{"type":"Recorder","peer":{"ref":"o"}}]}]})", "/objects/1/components/0/peer", "no component of the field's type"},
    BrokenCase{"bad position", R"({"objects":[{"position":[1]}]})", "/objects/0/position", "expected [x, y]"},
    BrokenCase{"unknown object key", R"({"objects":[{"nmae":"A"}]})", "/objects/0/nmae", "unknown key"},
    BrokenCase{"unknown tag", R"({"objects":[{"tag":"Grond"}]})", "/objects/0/tag", "unknown tag 'Grond'"},
    BrokenCase{"unknown layer", R"({"objects":[{"layer":"Nowhere"}]})", "/objects/0/layer", "unknown physics layer"},
    BrokenCase{"duplicate id", R"({"objects":[{"id":"a"},{"id":"a"}]})", "/objects/1/id", "duplicate id"},
    BrokenCase{"missing prefab", R"({"objects":[{"prefab":"scene/none.json"}]})", "/objects/0/prefab", "missing file"},
    BrokenCase{"prefab outside the content", R"({"objects":[{"prefab":"../../etc/passwd"}]})", "/objects/0/prefab", "leaves the content folder"},
    BrokenCase{"fault inside a prefab", R"({"objects":[{"prefab":"scene/bad_prefab.json"}]})", "/objects/0/prefab(scene/bad_prefab.json)/root/components/0/hits", "expected a number"},
    BrokenCase{"override that adds children", R"({"objects":[{"prefab":"scene/cup.json","overrides":{"Handle":{"children":[{"name":"X"}]}}}]})", "/objects/0/overrides/Handle/children", "an override cannot set 'children'"},
    BrokenCase{"override with an id", R"({"objects":[{"prefab":"scene/cup.json","overrides":{"Handle":{"id":"h"}}}]})", "/objects/0/overrides/Handle/id", "an override cannot set 'id'"},
    BrokenCase{"no objects", R"({"things":[]})", "/objects", "expected an array"}));

TEST(SceneFile, PrefabsWithOverridesAndScopedIds) {
    Runtime rt;
    rt.paths.addRoot(PLAYHOUSE_TEST_FIXTURES);
    std::optional<ContentError> err;
    auto scene = SceneLoader(rt).loadText(R"({"objects":[
        {"id":"one","prefab":"scene/cup.json","name":"Cup 1","position":[1,2],
         "overrides":{"":{"Recorder":{"hits":5}},"Handle":{"active":false}}},
        {"id":"two","prefab":"scene/cup.json","position":[3,0]},
        {"name":"Watcher","components":[{"type":"Recorder","buddy":{"ref":"one/handle"},"peer":{"ref":"two"}}]}]})",
        "prefabs.json", "Prefabs", err);
    ASSERT_TRUE(scene) << err->text();
    rt.scenes().install(std::move(scene));
    SceneObject* one = rt.scenes().find("Cup 1");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->getComponent<Recorder>()->hits, 5);
    EXPECT_EQ(one->transform().position(), (Vec3{1, 2, 0}));
    EXPECT_FALSE(one->transform().find("Handle")->object().activeSelf());
    auto* w = rt.scenes().find("Watcher")->getComponent<Recorder>();
    EXPECT_EQ(w->buddy.get(), &one->transform().find("Handle")->object());
    ASSERT_TRUE(w->peer);
    EXPECT_EQ(w->peer->object().transform().position(), (Vec3{3, 0, 0}));
    // The prefab's own inner reference points inside its own instance.
    auto* twoRec = w->peer.get();
    EXPECT_EQ(twoRec->buddy.get(), &twoRec->object().transform().find("Handle")->object());
}

// A shelf prefab holds two cup prefabs; the shelf overrides one cup's reference, the scene
// overrides references of the nested cups again. Each override replaces what the prefab set,
// null and longer lists included, and ids resolve inside their own instance.
TEST(SceneFile, NestedPrefabOverridesReplaceReferences) {
    Runtime rt;
    rt.paths.addRoot(PLAYHOUSE_TEST_FIXTURES);
    std::optional<ContentError> err;
    auto scene = SceneLoader(rt).loadText(R"({"objects":[
        {"id":"s1","prefab":"scene/shelf.json","name":"S1"},
        {"id":"s2","prefab":"scene/shelf.json","name":"S2",
         "overrides":{"Right":{"Recorder":{"buddy":null}},
                      "Left":{"Recorder":{"friends":[{"ref":"s1"},{"ref":"w"},{"ref":"s1/board"}]}}}},
        {"id":"w","name":"W","components":[{"type":"Recorder","buddy":{"ref":"s2/left/handle"}}]}]})",
        "nested.json", "Nested", err);
    ASSERT_TRUE(scene) << err->text();
    rt.scenes().install(std::move(scene));
    auto obj = [&](const std::string& path) -> SceneObject& {
        auto slash = path.find('/');
        SceneObject* root = rt.scenes().find(path.substr(0, slash));
        Transform* t = root && slash != std::string::npos ? root->transform().find(path.substr(slash + 1)) : &root->transform();
        EXPECT_TRUE(t) << path;
        return t->object();
    };
    auto rec = [&](const std::string& path) { return obj(path).getComponent<Recorder>(); };
    for (std::string s : {"S1", "S2"}) {
        EXPECT_EQ(rec(s)->buddy.get(), &obj(s + "/Left/Handle")) << s;
        EXPECT_EQ(rec(s)->peer.get(), rec(s + "/Right")) << s;
        EXPECT_EQ(rec(s + "/Left")->buddy.get(), &obj(s + "/Board")) << s << ": the shelf's override of its cup";
    }
    EXPECT_EQ(rec("S1/Right")->buddy.get(), &obj("S1/Right/Handle"));
    EXPECT_FALSE(rec("S2/Right")->buddy) << "an override to null wins over the prefab's reference";
    EXPECT_EQ(rec("S2/Right")->friends.size(), 1u);
    const auto& friends = rec("S2/Left")->friends;
    ASSERT_EQ(friends.size(), 3u);
    EXPECT_EQ(friends[0].get(), &obj("S1"));
    EXPECT_EQ(friends[1].get(), rt.scenes().find("W"));
    EXPECT_EQ(friends[2].get(), &obj("S1/Board"));
    EXPECT_EQ(rt.scenes().find("W")->getComponent<Recorder>()->buddy.get(), &obj("S2/Left/Handle"));
}

TEST(SceneFile, SyntaxErrorNamesTheLine) {
    auto dir = std::filesystem::temp_directory_path() / "playhouse-loader-test";
    std::filesystem::create_directories(dir);
    auto file = (dir / "broken.json").string();
    std::ofstream(file) << "{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}\n";
    Runtime rt;
    std::optional<ContentError> err;
    EXPECT_FALSE(SceneLoader(rt).load(file, err));
    ASSERT_TRUE(err);
    EXPECT_EQ(err->file, file);
    EXPECT_NE(err->message.find("line 3"), std::string::npos) << err->message;
}

TEST(ProjectFile, FaultsNameTheFileAndThePlace) {
    struct Case { const char* text; const char* path; const char* message; };
    const Case cases[] = {
        {"{\n  \"tags\": [\"A\",,]\n}\n", "", "line 2"},
        {R"({"sortingLayer": ["Default"]})", "/sortingLayer", "unknown key 'sortingLayer'"},
        {R"({"ignoreRaycastLayer": 2})", "/ignoreRaycastLayer", "expected a physics layer name"},
        {R"({"tags": ["A", 3]})", "/tags/1", "expected a name"},
    };
    auto file = (std::filesystem::temp_directory_path() / "playhouse-project-test.json").string();
    for (const Case& c : cases) {
        std::ofstream(file) << c.text;
        std::optional<ContentError> err;
        EXPECT_FALSE(Project::load(file, err)) << c.text;
        ASSERT_TRUE(err) << c.text;
        EXPECT_EQ(err->file, file);
        EXPECT_EQ(err->path, c.path) << c.text;
        EXPECT_NE(err->message.find(c.message), std::string::npos) << err->message;
    }
    std::filesystem::remove(file);
    std::optional<ContentError> err;
    EXPECT_TRUE(Project::load(std::string(PLAYHOUSE_SOURCE_CONTENT_DIR) + "/project.json", err)) << err->text();
}

} // namespace
