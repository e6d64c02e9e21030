/*
 * Feeds small JSON texts and files to the scene and project loaders, and checks either the place
 * and wording of the refusal or the objects that a good text produces. A scene test builds a
 * Runtime, hands it to SceneLoader and gets back a scene or a filled ContentError. Tests that look
 * objects up afterwards install the scene in the Runtime first, then compare pointers to see where
 * each reference ended up. Prefab files come from the fixture folder, which a test must add as a
 * root before it loads a text that names one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/project.h"
#include "engine/content/scene_loader.h"
#include "engine/content/state_dump.h"
#include "tests/engine/scene_test_support.h"

using namespace stage;

namespace {

// One refusal. The test compares path as a whole but looks for message as a part of the real text,
// so a row may quote just the telling words. The test body does not read what; it tells a reader
// the point of the row.
struct BrokenCase { const char* what; const char* json; const char* path; const char* message; };

class BrokenScene : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenScene, IsRefusedWithFileAndJsonPath) {
    const auto& k = GetParam();
    Runtime rt;
    rt.paths.addRoot(PLAYHOUSE_TEST_FIXTURES);
    // Made before the load, so the last check can show that a refused scene leaves the objects
    // already running in place.
    rt.scenes().createObject("Before");
    std::optional<ContentError> err;
    // The JSON comes from memory. "broken.json" is just the name the loader is told, and it must
    // come back in err->file.
    auto scene = SceneLoader(rt).loadText(k.json, "broken.json", "Broken", err);
    ASSERT_FALSE(scene);
    // Fatal, because the checks below dereference err.
    ASSERT_TRUE(err);
    EXPECT_EQ(err->file, "broken.json");
    EXPECT_EQ(err->path, k.path);
    EXPECT_NE(err->message.find(k.message), std::string::npos) << err->message;
    EXPECT_NE(rt.scenes().find("Before"), nullptr) << "the running scene is untouched";
}

// Paths follow the JSON from the top, with array positions counted from 0. A fault inside a prefab
// gives the path to the prefab key, the prefab's file in brackets, then the path within that file.
// An empty override key stands for the prefab's root object, which is why one path has two slashes
// in a row. A number too large for a double fails while the text is parsed, so its path is empty
// and the message gives the position instead: in that row the digits of 1e400 start at column 25.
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
    BrokenCase{"run state", R"({"objects":[{"components":[{"type":"Recorder","updates":3}]}]})", "/objects/0/components/0/updates", "'updates' of Recorder is run state and cannot be set by a scene file"},
    BrokenCase{"run state in an override", R"({"objects":[{"prefab":"scene/cup.json","overrides":{"":{"Recorder":{"updates":1}}}}]})", "/objects/0/overrides//Recorder/updates", "is run state"},
    BrokenCase{"integer beyond an int", R"({"objects":[{"components":[{"type":"Recorder","hits":99999999999}]}]})", "/objects/0/components/0/hits", "expected an integer from -2147483648 to 2147483647, got 99999999999"},
    BrokenCase{"rotation beyond a float", R"({"objects":[{"rotation":1e300}]})", "/objects/0/rotation", "expected a number from -3.4e38 to 3.4e38"},
    BrokenCase{"position beyond a float", R"({"objects":[{"position":[0,-1e39]}]})", "/objects/0/position/1", "expected a number from"},
    BrokenCase{"scale beyond a float", R"({"objects":[{"scale":1e39}]})", "/objects/0/scale", "expected a number from"},
    BrokenCase{"number beyond a double", R"({"objects":[{"rotation":1e400}]})", "", "line 1, column 25: the number 1e400 is too large"},
    BrokenCase{"no objects", R"({"things":[]})", "/objects", "expected an array"}));

// Override keys and references name things differently: "Handle" is the child's name inside the
// prefab, while "one/handle" joins the id of the instance with an id from the prefab file. Two
// cups from one file show that such ids do not clash between instances.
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
    // The streamed text is evaluated when the assertion fails, so err is not dereferenced after a
    // good load, when it is empty.
    ASSERT_TRUE(scene) << err->text();
    // Ownership moves to the Runtime here. From now on objects are reached through rt.scenes(),
    // not through scene.
    rt.scenes().install(std::move(scene));
    SceneObject* one = rt.scenes().find("Cup 1");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->getComponent<Recorder>()->hits, 5);
    // The file gives two coordinates, [1,2], and z stays 0.
    EXPECT_EQ(one->transform().position(), (Vec3{1, 2, 0}));
    EXPECT_FALSE(one->transform().find("Handle")->object().activeSelf());
    auto* w = rt.scenes().find("Watcher")->getComponent<Recorder>();
    EXPECT_EQ(w->buddy.get(), &one->transform().find("Handle")->object());
    // The reference "two" names an object, but peer holds a Recorder, so the loader has to pick
    // the component of that type on the object. The second cup was given no name, so its position
    // [3,0] is what identifies it.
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
    // S1 takes the shelf as it is and S2 changes both of its cups, so a change that leaked from
    // one instance to the other would show in the checks on S1. The reference to "w" points
    // forward to an object that comes later in the text, so references cannot be resolved while
    // objects are read one by one.
    auto scene = SceneLoader(rt).loadText(R"({"objects":[
        {"id":"s1","prefab":"scene/shelf.json","name":"S1"},
        {"id":"s2","prefab":"scene/shelf.json","name":"S2",
         "overrides":{"Right":{"Recorder":{"buddy":null}},
                      "Left":{"Recorder":{"friends":[{"ref":"s1"},{"ref":"w"},{"ref":"s1/board"}]}}}},
        {"id":"w","name":"W","components":[{"type":"Recorder","buddy":{"ref":"s2/left/handle"}}]}]})",
        "nested.json", "Nested", err);
    ASSERT_TRUE(scene) << err->text();
    rt.scenes().install(std::move(scene));
    // Finds an object by names, not ids. The part before the first slash is looked up in the scene
    // and the rest below that object: "S1/Left/Handle" becomes the root "S1" and the child path
    // "Left/Handle".
    auto obj = [&](const std::string& path) -> SceneObject& {
        auto slash = path.find('/');
        SceneObject* root = rt.scenes().find(path.substr(0, slash));
        Transform* t = root && slash != std::string::npos ? root->transform().find(path.substr(slash + 1)) : &root->transform();
        EXPECT_TRUE(t) << path;
        return t->object();
    };
    auto rec = [&](const std::string& path) { return obj(path).getComponent<Recorder>(); };
    // These references must be alike in both shelves, each pointing into its own shelf. S2's
    // override of Left sets friends alone, so the buddy that the shelf gave that cup has to
    // survive it.
    for (std::string s : {"S1", "S2"}) {
        EXPECT_EQ(rec(s)->buddy.get(), &obj(s + "/Left/Handle")) << s;
        EXPECT_EQ(rec(s)->peer.get(), rec(s + "/Right")) << s;
        EXPECT_EQ(rec(s + "/Left")->buddy.get(), &obj(s + "/Board")) << s << ": the shelf's override of its cup";
    }
    EXPECT_EQ(rec("S1/Right")->buddy.get(), &obj("S1/Right/Handle"));
    EXPECT_FALSE(rec("S2/Right")->buddy) << "an override to null wins over the prefab's reference";
    // Overriding buddy on this cup must not touch its other fields, so the one friend from the
    // prefab is still there.
    EXPECT_EQ(rec("S2/Right")->friends.size(), 1u);
    const auto& friends = rec("S2/Left")->friends;
    // The scene's list of three replaces the prefab's list and is not appended to it. Fatal,
    // because the entries are indexed next.
    ASSERT_EQ(friends.size(), 3u);
    EXPECT_EQ(friends[0].get(), &obj("S1"));
    EXPECT_EQ(friends[1].get(), rt.scenes().find("W"));
    EXPECT_EQ(friends[2].get(), &obj("S1/Board"));
    // "s2/left/handle" passes through two levels of prefab: the shelf instance, the cup within it,
    // then the handle within that cup.
    EXPECT_EQ(rt.scenes().find("W")->getComponent<Recorder>()->buddy.get(), &obj("S2/Left/Handle"));
}

// Run state cannot come from a file, yet it is part of what a dump shows and what a clone copies.
TEST(SceneFile, RunStateShowsInDumpsAndClones) {
    Runtime rt;
    std::optional<ContentError> err;
    auto scene = SceneLoader(rt).loadText(R"({"objects":[{"name":"A","components":[{"type":"Recorder","hits":2}]}]})",
                                          "state.json", "State", err);
    ASSERT_TRUE(scene) << err->text();
    rt.scenes().install(std::move(scene));
    // Each frame adds one to updates, so two frames give the 2 expected below.
    rt.frame(0.1f);
    rt.frame(0.1f);
    SceneObject* a = rt.scenes().find("A");
    ASSERT_EQ(a->getComponent<Recorder>()->updates, 2);
    // Copied into a value because dumpState returns a temporary that is gone after this statement.
    nlohmann::json fields = dumpState(rt)["objects"][0]["components"][0]["fields"];
    EXPECT_EQ(fields["updates"], 2);
    EXPECT_EQ(fields["hits"], 2);
    // No frame runs between the clone and the check, so its 2 was copied from the original and not
    // counted anew.
    SceneObject* copy = rt.scenes().clone(*a);
    EXPECT_EQ(copy->getComponent<Recorder>()->updates, 2);
}

// Nesting that would run the loader, or the code that copies and dumps JSON, out of stack is
// refused with its place: deep text when it is parsed, deep objects when they are built.
TEST(SceneFile, DeepNestingAndHugeNumbersAreRefusedWithThePlace) {
    // Builds one chain of objects, each the single child of the one above. One level gives
    // {"objects":[{"name":"L","children":[]}]}. Every level adds an object and an array, so n
    // levels nest the JSON 2n + 2 deep: 101 levels make 204, which passes the parser's limit of
    // 256 and reaches the check on object depth.
    auto nestedChildren = [](int levels) {
        std::string text = R"({"objects":[)";
        for (int i = 0; i < levels; ++i) text += R"({"name":"L","children":[)";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text + "]}";
    };
    // Path of the first object past the limit. "/objects/0" is already level one, so
    // kMaxObjectDepth more steps lead to level kMaxObjectDepth + 1.
    std::string objectPath = "/objects/0";
    for (int i = 1; i < kMaxObjectDepth + 1; ++i) objectPath += "/children/0";
    // Five brackets are open before the first '[' at column 57. The 252nd '[' would open level
    // 257, and it stands at column 57 + 251 = 308, the column the case below expects.
    const std::string deepArray = R"({"objects":[{"components":[{"type":"Recorder","friends":)" + std::string(100000, '[') +
                                  std::string(100000, ']') + "}]}]}";
    struct Case { std::string what, text, path, message; };
    const Case cases[] = {
        {"children far too deep", nestedChildren(9500), "", "nested deeper than 256 levels"},
        {"children one level too deep", nestedChildren(kMaxObjectDepth + 1), objectPath,
         "objects nest deeper than 100 levels of children and prefabs"},
        {"an array far too deep", deepArray, "", "line 1, column 308: nested deeper than 256 levels"},
        {"an integer of 400 digits", R"({"objects":[{"rotation":1)" + std::string(400, '0') + "}]}", "",
         "line 1, column 25: the number 1000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime rt;
        std::optional<ContentError> err;
        EXPECT_FALSE(SceneLoader(rt).loadText(c.text, "deep.json", "Deep", err));
        ASSERT_TRUE(err);
        EXPECT_EQ(err->path, c.path);
        EXPECT_NE(err->message.find(c.message), std::string::npos) << err->message;
    }
    // The deepest chain allowed must still load. Together with the case one level deeper, this
    // pins the limit from both sides.
    Runtime rt;
    std::optional<ContentError> err;
    EXPECT_TRUE(SceneLoader(rt).loadText(nestedChildren(kMaxObjectDepth), "deep.json", "Deep", err)) << err->text();
}

// A folder named like a scene is not a file with a syntax error.
TEST(SceneFile, AFolderIsNamedAsAFolder) {
    // The process id keeps test runs at the same time out of each other's folder. The last part,
    // "room.json", is itself created as a folder.
    auto dir = std::filesystem::temp_directory_path() / ("playhouse-folder-" + std::to_string(::getpid())) / "room.json";
    std::filesystem::create_directories(dir);
    Runtime rt;
    std::optional<ContentError> err;
    EXPECT_FALSE(SceneLoader(rt).load(dir.string(), err));
    ASSERT_TRUE(err);
    // With no JSON path to show, the text is just the file name, a colon and the message.
    EXPECT_EQ(err->text(), dir.string() + ": is a folder, not a file");
    std::filesystem::remove_all(dir.parent_path());
}

TEST(SceneFile, SyntaxErrorNamesTheLine) {
    auto dir = std::filesystem::temp_directory_path() / "playhouse-loader-test";
    std::filesystem::create_directories(dir);
    auto file = (dir / "broken.json").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file. The doubled comma is on the third line.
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
    // A bad element is named by its index, as in "/tags/1" or "/clearColor/2", but a bad
    // windowSize or scenes entry is reported as a whole. Syntax faults and numbers beyond a double
    // have an empty path and are placed by line and column.
    const Case cases[] = {
        {"{\n  \"tags\": [\"A\",,]\n}\n", "", "line 2"},
        {R"({"sortingLayer": ["Default"]})", "/sortingLayer", "unknown key 'sortingLayer'"},
        {R"({"ignoreRaycastLayer": 2})", "/ignoreRaycastLayer", "expected a physics layer name"},
        {R"({"tags": ["A", 3]})", "/tags/1", "expected a name"},
        {R"({"tags": ["A"], "pixelsPerUnit": 1e300})", "/pixelsPerUnit", "expected a number from 0.001 to 1000000"},
        {R"({"scenes": [{"number": 99999999999, "name": "A"}]})", "/scenes/0", "expected {\"number\": <int>"},
        {R"({"windowSize": [0, 1080]})", "/windowSize", "from 1 to 16384 pixels"},
        {R"({"clearColor": [1, 1, 1e39]})", "/clearColor/2", "expected a number from"},
        {R"({"tags": 1e400})", "", "line 1, column 10: the number 1e400 is too large"},
    };
    auto file = (std::filesystem::temp_directory_path() / "playhouse-project-test.json").string();
    for (const Case& c : cases) {
        // Opening for output empties the file, so each case replaces the text of the one before.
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
    // The project file that ships with the content must pass the same checks that refuse the texts
    // above.
    EXPECT_TRUE(Project::load(std::string(PLAYHOUSE_SOURCE_CONTENT_DIR) + "/project.json", err)) << err->text();
}

} // namespace
