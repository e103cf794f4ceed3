/*
 * Checks that scene and prefab JSON becomes live objects, and that a failing load tells where it
 * went wrong and leaves nothing behind. Tests that need a running world go through Play, which
 * loads by way of SceneManager and steps the Runtime once. Tests of exact errors call BuildScene
 * directly, since there a failure arrives as an AssetError instead of a log line. The fixture
 * works on the current database, rooted at the data folder. Much of the bad input is written
 * inline to a scratch folder, with one table driving the content errors and another the layer
 * names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/assets/ScratchFolder.h"
#include "tests/engine/assets/TestClasses.h"

using namespace engine;
using assets_test::Body;
using assets_test::Probe;
using assets_test::TestEvent;
namespace fs = std::filesystem;

namespace {
// SetUp makes this the database root, so paths such as "scenes/Level.json" in the tests are
// relative to it.
const fs::path kData = fs::path(HS_SOURCE_DIR) / "tests/engine/assets/data";

// gtest builds a new fixture for each test, so a test starts with its own Runtime and sets the
// root again.
class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override { db.SetRoot(kData); }
    /// Loads scene file `path` through the build list, as the game does.
    void Play(const std::string& path) {
        // With a list of one entry the wanted scene is index 0, whatever was played before. Tests
        // that call Play look at the world after one step of 0.02 seconds, not straight after
        // LoadScene.
        SceneManager::SetBuildList({path});
        SceneManager::LoadScene(0);
        rt.Step(0.02f);
    }
    // Gives null when no object is found at the path. The search is GameObject::Find, which misses
    // inactive objects such as Level's Watcher, so this can't fetch components from those.
    template <class T>
    static T* On(const char* path) {
        GameObject* g = GameObject::Find(path);
        return g != nullptr ? g->GetComponent<T>() : nullptr;
    }

    // Keep this above `db`: members are built in declaration order, so the Runtime exists by the
    // time AssetDatabase::Current() is called.
    Runtime rt;
    AssetDatabase& db = AssetDatabase::Current();
};
}  // namespace

// Level.json is compared value by value with what it should build. References are checked as
// pointers against objects found separately by path, so an equal-looking copy would not pass.
TEST_F(SceneLoadTest, ObjectsComponentsAndForwardReferencesAreSetBeforeAnythingWakes) {
    Play("scenes/Level.json");
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Level");
    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->layer(), 6);
    EXPECT_EQ(player->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(player->transform()->forward(), Vector3(1, 0, 0)) << "rotation is Euler degrees";
    EXPECT_EQ(GameObject::Find("Player/Hand")->transform()->position(), Vector3(1, 3, 3));
    EXPECT_FALSE(player->GetComponent<Probe>()->enabled());

    auto* manager = On<Probe>("Manager");
    // ASSERT ends the test here on null; EXPECT would carry on and dereference the pointer below.
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->_count, 3);
    EXPECT_FLOAT_EQ(manager->_speed, 2.5f);
    EXPECT_EQ(manager->_label, "main");
    EXPECT_EQ(manager->_target.get(), player) << "a reference to an object further down the file";
    EXPECT_EQ(manager->_body.get(), player->GetComponent<Body>()) << "a component reference";
    EXPECT_EQ(manager->_points, (std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}}));
    // Loading the same path again must give the very object the field holds, so the scene shares
    // the database's asset and has no copy of its own.
    EXPECT_EQ(manager->_event.get(), db.Load<TestEvent>("events/Win.json"));
    EXPECT_EQ(manager->_event->_code, 7);
    EXPECT_EQ(manager->awakes, 1);
    EXPECT_TRUE(manager->fieldsSetAtAwake);

    // The inactive object is built but sleeps.
    EXPECT_EQ(GameObject::Find("Watcher"), nullptr);
    // The `true` brings inactive objects into the search. Taking back() leans on Watcher being
    // last in the result, which the name check on the next line confirms.
    auto watchers = Object::FindObjectsOfType<Probe>(true);
    EXPECT_EQ(watchers.back()->gameObject()->name(), "Watcher");
    EXPECT_EQ(watchers.back()->awakes, 0);
}

// One event in the scene file holds two calls that get their arguments in different ways, and a
// single Invoke has to serve both.
TEST_F(SceneLoadTest, PersistentCallsReachRegisteredMethodsOfReferencedComponents) {
    Play("scenes/Level.json");
    auto* manager = On<Probe>("Manager");
    ASSERT_NE(manager, nullptr);
    // The player's call ignores this 2 and passes the 3 stored in the file, while the chair leg's
    // call receives the 2.
    manager->_onHit.Invoke(2);
    EXPECT_EQ(On<Body>("Player")->pushes, 3) << "the constant argument from the file";
    EXPECT_EQ(On<Body>("Kitchen chair/Leg")->pushes, 2) << "the list's own argument";
}

// A chair leg is read in three places with three masses: 5 through the scene's override, 4 inside
// the Stool and 2 in the template. An override that leaked into another copy would change one of
// the other numbers.
TEST_F(SceneLoadTest, PrefabInstancesTakeOverridesAndKeepTheirReferencesInside) {
    Play("scenes/Level.json");
    GameObject* chair = GameObject::Find("Kitchen chair");
    ASSERT_NE(chair, nullptr);
    EXPECT_EQ(chair->tag(), "Furniture");
    EXPECT_EQ(chair->layer(), 3);
    // The instance gives its own position but keeps the prefab's scale, so setting one part of the
    // transform must not reset the rest.
    EXPECT_EQ(chair->transform()->position(), Vector3(5, 0, 0)) << "the instance's position";
    EXPECT_EQ(chair->transform()->localScale(), Vector3(2, 2, 2)) << "the prefab's scale stays";
    GameObject* leg = GameObject::Find("Kitchen chair/Leg");
    ASSERT_NE(leg, nullptr);
    EXPECT_FLOAT_EQ(leg->GetComponent<Body>()->_mass, 5) << "override";
    EXPECT_EQ(chair->GetComponent<Probe>()->_count, 11) << "override of the root";
    // A reference carried over unchanged would still point at the template's leg, so instancing
    // has to redirect it to the leg of this chair.
    EXPECT_EQ(chair->GetComponent<Probe>()->_target.get(), leg) << "points into its own copy";
    // Seat is expected to be inactive, so it is reached through its parent's Transform::Find;
    // GameObject::Find would miss it.
    EXPECT_FALSE(chair->transform()->Find("Seat")->gameObject()->activeSelf());

    // Nested prefab: the stool's chair has its own override, the scene reaches in by path.
    GameObject* stoolLeg = GameObject::Find("Stool/Chair/Leg");
    ASSERT_NE(stoolLeg, nullptr);
    EXPECT_FLOAT_EQ(stoolLeg->GetComponent<Body>()->_mass, 4);
    // The search needs `true` because Watcher is inactive. As in the first test, back() counts on
    // Watcher coming last; if Level.json gains another Probe, check that this still holds.
    auto probes = Object::FindObjectsOfType<Probe>(true);
    Probe* watcher = probes.back();
    // Watcher's two fields cross prefab borders from outside: one reaches the leg of a direct
    // instance, the other the leg of a chair nested inside the Stool.
    EXPECT_EQ(watcher->_target.get(), leg);
    EXPECT_EQ(watcher->_body.get(), stoolLeg->GetComponent<Body>());

    // The template the manager holds is another object, untouched by the overrides.
    GameObject* prefab = On<Probe>("Manager")->_prefab.get();
    ASSERT_NE(prefab, nullptr);
    // LoadPrefab hands back the template it already has, so this compares identity, not content.
    EXPECT_EQ(prefab, db.LoadPrefab("prefabs/Chair.json"));
    EXPECT_FLOAT_EQ(prefab->transform()->Find("Leg")->GetComponent<Body>()->_mass, 2);
}

// Follows one prefab from load to copy: the template is shared, doesn't wake and can't be found,
// and Instantiate makes the copy that does wake.
TEST_F(SceneLoadTest, PrefabTemplatesSleepOutOfSightUntilInstantiated) {
    GameObject* prefab = db.LoadPrefab("prefabs/Chair.json");
    ASSERT_NE(prefab, nullptr);
    // The typed Load and LoadPrefab must agree on one template, or code using both would end up
    // with two.
    EXPECT_EQ(db.LoadPrefab("prefabs/Chair.json"), prefab);
    EXPECT_EQ(db.Load<GameObject>("prefabs/Chair.json"), prefab);
    EXPECT_EQ(prefab->GetComponent<Probe>()->awakes, 0);
    EXPECT_EQ(GameObject::Find("Chair"), nullptr);
    // This test plays no scene, so the template's own Probe is the one that could wrongly turn up
    // here.
    EXPECT_TRUE(Object::FindObjectsOfType<Probe>(true).empty());

    GameObject* copy = Object::Instantiate(prefab);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Probe>()->awakes, 1);
    EXPECT_EQ(copy->GetComponent<Probe>()->_target.get(),
              copy->transform()->Find("Leg")->gameObject());
    // Instantiating wakes the copy alone; the template's count stays at 0.
    EXPECT_EQ(prefab->GetComponent<Probe>()->awakes, 0);

    // A prefab may hold itself as an asset (to spawn more of itself); that is no cycle.
    GameObject* spawner = db.LoadPrefab("prefabs/Spawner.json");
    // Here the prefab is the value of a field, which builds no further objects. A prefab that
    // contains itself as a child would expand without end, and the "self_cycle" case below expects
    // an error for that.
    EXPECT_EQ(spawner->GetComponent<Probe>()->_prefab.get(), spawner);
}

TEST_F(SceneLoadTest, ABrokenSceneIsRefusedAndTheCurrentOneStays) {
    // Created before the scenes are played so that it is already listening when the broken one
    // logs its error.
    LogCapture log;
    Play("scenes/Level.json");
    // A failure on this route is logged and not thrown, so the test carries on and can look at the
    // scene that stayed.
    Play("scenes/Broken.json");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    EXPECT_NE(GameObject::Find("Player"), nullptr);
    EXPECT_TRUE(log.HasFragment(LogLevel::Error,
                                "scenes/Broken.json: object 'a' component "
                                "'Test.Probe' field '_target': reference to "
                                "unknown id 'nobody'"));
}

TEST_F(SceneLoadTest, AFailedLoadLeavesNoObjectOrAssetBehind) {
    // Loaded before the failing scene to tell apart what a failed load must drop (Loop, Stool)
    // from what it must keep (Chain, Win).
    db.Load<TestEvent>("events/Chain.json");
    assets_test::ScratchFolder scratch;
    // The fault is the last field: `_body` asks for a Test.Body on "b", which has no components.
    // The event and the prefab are listed before it, and "b" holds a chair instance, so there are
    // both assets and objects to undo.
    const std::string file = scratch.Write("late_error.json", R"({"objects": [
        {"id": "a", "components": [{"type": "Test.Probe", "fields": {
            "_event": {"asset": "events/Loop.json"}, "_prefab": {"asset": "prefabs/Stool.json"},
            "_body": {"ref": "b", "component": "Test.Body"}}}]},
        {"id": "b", "children": [{"prefab": "prefabs/Chair.json"}]}]})");
    Scene& scene = SceneManager::GetActiveScene();
    // A marker that the load did not create. Cleanup must take away what the load added and no
    // more, so the count expected below is 1, not 0.
    GameObject::Create("before");
    EXPECT_THROW(db.BuildScene(file, scene), AssetError);
    // ASSERT, because the next line reads roots()[0].
    ASSERT_EQ(scene.rootCount(), 1);
    EXPECT_EQ(scene.roots()[0]->name(), "before");
    EXPECT_FALSE(db.isLoaded("events/Loop.json"));
    EXPECT_FALSE(db.isLoaded("prefabs/Stool.json"));
    EXPECT_TRUE(db.isLoaded("events/Chain.json")) << "what loaded earlier stays";
    EXPECT_TRUE(db.isLoaded("events/Win.json"));
}

// ---------------------------------------------------------------- errors

namespace {
// `name` labels the case in test output and also becomes the scratch file's name, with which the
// expected message starts. Use characters that a file name allows.
struct ErrorCase {
    std::string name;
    std::string scene;
    std::string message;  // follows "<name>.json: "
};

/// `levels` copies of `open`, then of `close`.
std::string Nest(const std::string& open, const std::string& close, int levels) {
    // Nest("[", "]", 2) gives "[[]]". With an empty `close` it simply repeats: Nest("[0]", "", 2)
    // gives "[0][0]".
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

const std::vector<ErrorCase> kErrorCases = {
    {"bad_json", "{\"objects\": [\n  {\"name\": \"a\",}\n]}",
     "line 2, column 16: bad JSON: syntax error while parsing object key"},
    {"not_an_object", "[1, 2]", "the file must hold a JSON object, not an array"},
    {"no_objects", "{\"object\": []}", "unknown key 'object'"},
    {"unknown_type", R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
     "object 'a' component 'Nope': unknown component type"},
    {"not_a_component", R"({"objects": [{"id": "a", "components": [{"type": "Test.Event"}]}]})",
     "object 'a' component 'Test.Event': 'Test.Event' is not a component"},
    {"transform_component", R"({"objects": [{"id": "a", "components": [{"type": "Transform"}]}]})",
     "object 'a' component 'Transform': the Transform is set by the object's \"transform\""},
    {"unknown_field",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_nope": 1}}]}]})",
     "object 'a' component 'Test.Probe' field '_nope': unknown field"},
    {"wrong_type",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_count": "3"}}]}]})",
     "object 'a' component 'Test.Probe' field '_count': expected a number, got a string"},
    {"not_whole",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_count": 1.5}}]}]})",
     "object 'a' component 'Test.Probe' field '_count': expected a whole number"},
    {"wrong_list_item",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_points": [[1, 2, 3], [1]]}}]}]})",
     "object 'a' component 'Test.Probe' field '_points': [1]: Vector3 needs 3 numbers, got 1"},
    {"dangling",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_target": {"ref": "ghost"}}}]}]})",
     "object 'a' component 'Test.Probe' field '_target': reference to unknown id 'ghost'"},
    {"no_such_component",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_body": {"ref": "b", "component": "Test.Body"}}}]}, {"id": "b"}]})",
     "object 'a' component 'Test.Probe' field '_body': 'b' has no Test.Body component"},
    {"ref_of_wrong_kind",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_body": {"ref": "b"}}}]}, {"id": "b"}]})",
     "object 'a' component 'Test.Probe' field '_body': reference to 'b' is not a Test.Body"},
    {"bad_ref_form",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_target": {"ref": "a", "what": 1}}}]}]})",
     "object 'a' component 'Test.Probe' field '_target': a reference takes \"ref\" and "
     "\"component\", not \"what\""},
    {"callback_method",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_onHit": [{"target": {"ref": "a", "component": "Test.Probe"}, "method": "Nope"}]}}]}]})",
     "object 'a' component 'Test.Probe' field '_onHit': [0]: callback target Test.Probe on 'a' "
     "has no method 'Nope'"},
    {"duplicate_id",
     R"({"objects": [{"id": "a"}, {"id": "b", "children": [{"id": "a", "name": "again"}]}]})",
     "object 'again': duplicate id 'a'"},
    {"slash_id", R"({"objects": [{"id": "a/b"}]})", "object 'a/b': id 'a/b' can't contain '/'"},
    {"layer_high", R"({"objects": [{"name": "a", "layer": 32}]})",
     "object 'a': layer 32 is outside 0..31"},
    {"layer_low", R"({"objects": [{"name": "a", "layer": -1}]})",
     "object 'a': layer -1 is outside 0..31"},
    {"layer_kind", R"({"objects": [{"name": "a", "layer": [6]}]})",
     "object 'a': \"layer\" must be a layer name or a whole number 0..31, not an array"},
    {"layer_name", R"({"objects": [{"name": "a", "layer": "Player"}]})",
     "object 'a': unknown layer 'Player' (layer names come from settings/Layers.json)"},
    {"name_kind", R"({"objects": [{"id": "a", "name": 5}]})",
     "object 'a': \"name\" must be a string, got a number"},
    {"unknown_key", R"({"objects": [{"name": "a", "nmae": "b"}]})",
     "object 'a': unknown key 'nmae'"},
    {"unnamed", R"({"objects": [{"name": "a", "children": [7]}]})",
     "object 'objects[0].children[0]': an object entry must be a JSON object, not a number"},
    {"transform_value", R"({"objects": [{"name": "a", "transform": {"position": [1, 2]}}]})",
     "object 'a' component 'Transform' field 'position': Vector3 needs 3 numbers, got 2"},
    {"transform_key", R"({"objects": [{"name": "a", "transform": {"pos": [1, 2, 3]}}]})",
     "object 'a' component 'Transform' field 'pos': unknown field"},
    {"self_cycle", R"({"objects": [{"prefab": "prefabs/Self.json", "id": "s"}]})",
     "object 's': prefabs/Self.json: object 'again': prefab cycle: prefabs/Self.json -> "
     "prefabs/Self.json"},
    {"cycle", R"({"objects": [{"prefab": "prefabs/CycleA.json", "id": "c"}]})",
     "object 'c': prefabs/CycleA.json: object 'b': prefabs/CycleB.json: object 'a': prefab cycle: "
     "prefabs/CycleA.json -> prefabs/CycleB.json -> prefabs/CycleA.json"},
    {"missing_prefab", R"({"objects": [{"prefab": "prefabs/Missing.json", "id": "m"}]})",
     "object 'm': prefabs/Missing.json: no such file"},
    {"broken_prefab", R"({"objects": [{"prefab": "prefabs/BrokenLeg.json", "id": "chair"}]})",
     "object 'chair': prefabs/BrokenLeg.json: object 'leg' component 'Test.Body' field '_weight': "
     "unknown field"},
    {"scene_as_prefab", R"({"objects": [{"prefab": "scenes/Level.json", "id": "x"}]})",
     "object 'x': scenes/Level.json: a prefab holds exactly one root object, not 5"},
    {"override_target",
     R"({"objects": [{"prefab": "prefabs/Chair.json", "id": "chair", "overrides": [{"target": "arm", "active": false}]}]})",
     "object 'chair': overrides[0]: target 'arm' is not an id in prefabs/Chair.json"},
    {"override_field",
     R"({"objects": [{"prefab": "prefabs/Chair.json", "id": "chair", "overrides": [{"target": "leg", "component": "Test.Body", "fields": {"_mass": "heavy"}}]}]})",
     "object 'chair/leg' component 'Test.Body' field '_mass': expected a number, got a string"},
    {"override_component",
     R"({"objects": [{"prefab": "prefabs/Chair.json", "id": "chair", "overrides": [{"target": "leg", "component": "Test.Probe", "enabled": false}]}]})",
     "object 'chair/leg' component 'Test.Probe': the prefab object has no such component"},
    {"override_nothing",
     R"({"objects": [{"prefab": "prefabs/Chair.json", "id": "chair", "overrides": [{"target": "leg"}]}]})",
     "object 'chair': overrides[0]: the override changes nothing"},
    {"inner_id_hidden",
     R"({"objects": [{"prefab": "prefabs/Chair.json", "id": "chair"}, {"id": "a", "components": [{"type": "Test.Probe", "fields": {"_target": {"ref": "leg"}}}]}]})",
     "object 'a' component 'Test.Probe' field '_target': reference to unknown id 'leg'"},
    {"missing_asset",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_event": {"asset": "events/Missing.json"}}}]}]})",
     "object 'a' component 'Test.Probe' field '_event': events/Missing.json: no such file"},
    {"broken_asset",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_event": {"asset": "events/BadField.json"}}}]}]})",
     "object 'a' component 'Test.Probe' field '_event': events/BadField.json: field '_nope': "
     "unknown field"},
    {"asset_refs_scene",
     R"({"objects": [{"id": "player", "components": [{"type": "Test.Probe", "fields": {"_event": {"asset": "events/RefsScene.json"}}}]}]})",
     "object 'player' component 'Test.Probe' field '_event': events/RefsScene.json: field "
     "'_next': 'player': a data asset can't reference scene objects"},
    {"asset_of_wrong_kind",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_event": {"asset": "resources/Materials/OutlineMask.json"}}}]}]})",
     "object 'a' component 'Test.Probe' field '_event': reference to 'OutlineMask' is not a "
     "Test.Event"},
    {"deep_value",
     R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe", "fields": {"_points": )" +
         Nest("[", "]", 100) + "}}]}]}",
     "object 'a' component 'Test.Probe' field '_points': " + Nest("[0]", "", 65) +
         ": the value nests deeper than 64 levels"},
    {"deep_objects", R"({"objects": [)" + Nest(R"({"name": "n", "children": [)", "]}", 300) + "]}",
     "object 'n': objects nest deeper than 256 levels"},
};
}  // namespace

// Runs the table above against one scene and one database. The cases share both, so a load that
// left an object behind would also upset the root counts of the cases after it.
TEST_F(SceneLoadTest, EveryContentErrorNamesFileObjectComponentAndFieldAndLoadsNothing) {
    assets_test::ScratchFolder scratch;
    Scene& scene = SceneManager::GetActiveScene();
    for (const ErrorCase& c : kErrorCases) {
        // Adds the case's name to any failure inside the loop body, which would otherwise point at
        // the same few lines for the whole table.
        SCOPED_TRACE(c.name);
        const std::string file = scratch.Write(c.name + ".json", c.scene);
        const std::string expected = c.name + ".json: " + c.message;
        try {
            db.BuildScene(file, scene);
            // Unlike ASSERT, this records the failure without leaving the test, so the remaining
            // cases still run.
            ADD_FAILURE() << "loaded without an error";
        } catch (const AssetError& e) {
            // A search, not a comparison: the message may have a folder before the file name and
            // further detail after the expected text, such as the rest of the JSON parser's
            // report.
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos)
                << "message: " << e.what() << "\nwanted: " << expected;
        }
        EXPECT_EQ(scene.rootCount(), 0) << "nothing stays in the scene";
    }
    // The "broken_asset" and "asset_refs_scene" cases tried to load these two. A failed asset must
    // not stay cached, or a later load would be handed a half-filled object.
    EXPECT_FALSE(db.isLoaded("events/BadField.json"));
    EXPECT_FALSE(db.isLoaded("events/RefsScene.json"));
}

// A layer may be given as a name or a number. Each case has its own folder and database, and the
// outcome is either a layer number or an error fragment.
TEST_F(SceneLoadTest, LayerNamesGoThroughTheProjectTableAndNumbersStillLoad) {
    // A name's position is its layer: Default is 0, slot 1 has no name, Breakable is 2 and Solid
    // is 3.
    const std::string table =
        R"({"type": "LayerTable", "fields": {"_names": ["Default", "", "Breakable", "Solid"]}})";
    // `layer` is pasted into the scene text as it stands, so a name must bring its own JSON quotes
    // while a number goes without.
    struct Case {
        const char* name;
        std::string table;  // empty: the project has no table
        const char* layer;  // the JSON value of "layer"
        int expected;       // -1: the load fails with `error`
        const char* error;
    };
    std::string tooMany = R"({"type": "LayerTable", "fields": {"_names": ["Default")";
    // Adds L1 to L32 behind Default, which makes 33 names, one more than the layers 0 to 31 can
    // hold.
    for (int i = 1; i < 33; ++i)
        tooMany += ", \"L" + std::to_string(i) + "\"";
    tooMany += "]}}";
    // The last three cases ask for names that their tables do contain, so the fault has to come
    // from checking the table itself. "an unnamed slot" is the reverse: the table is good and slot
    // 1 holds the same empty text, but an empty name must not match it.
    const Case cases[] = {
        {"Default without a table", "", R"("Default")", 0, ""},
        {"a name without a table", "", R"("Breakable")", -1,
         "object 'a': unknown layer 'Breakable' (layer names come from settings/Layers.json)"},
        {"a name", table, R"("Solid")", 3, ""},
        {"a number beside a table", table, "5", 5, ""},
        {"names are exact", table, R"("solid")", -1, "object 'a': unknown layer 'solid'"},
        {"an unnamed slot", table, R"("")", -1, "object 'a': unknown layer ''"},
        {"a name given twice",
         R"({"type": "LayerTable", "fields": {"_names": ["", "Solid", "Solid"]}})", R"("Solid")",
         -1, "settings/Layers.json: layers 1 and 2 are both named \"Solid\""},
        {"layer 0 renamed", R"({"type": "LayerTable", "fields": {"_names": ["Ground"]}})",
         R"("Ground")", -1, "settings/Layers.json: layer 0 is \"Default\", not \"Ground\""},
        {"more than 32 layers", tooMany, R"("L1")", -1,
         "settings/Layers.json: names 33 layers; there are 32 (0..31)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the database so that it is destroyed after it; the database's root is
        // this folder.
        assets_test::ScratchFolder scratch;
        AssetDatabase assets;  // the table is read once per database
        assets.SetRoot(scratch.path());
        // An empty entry writes no file at all, which is what a project without a table looks
        // like; an empty file would test something else.
        if (!c.table.empty())
            scratch.Write("settings/Layers.json", c.table);
        const std::string file = scratch.Write(
            "scene.json", std::string(R"({"objects": [{"name": "a", "layer": )") + c.layer + "}]}");
        Scene& scene = SceneManager::GetActiveScene();
        try {
            assets.BuildScene(file, scene);
            // Reached when the load succeeded, so a case expecting -1 fails here. ASSERT leaves
            // the test, and the cases after it don't run.
            ASSERT_GE(c.expected, 0) << "loaded without an error";
            EXPECT_EQ(scene.roots()[0]->layer(), c.expected);
            // The cases share the active scene. Left in place, this object would be roots()[0] for
            // the next case and would break the zero count that the failing cases expect.
            Object::DestroyImmediate(scene.roots()[0].get());
        } catch (const AssetError& e) {
            // Catches the opposite mix-up: a case that should have given a layer number but threw.
            EXPECT_EQ(c.expected, -1) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_EQ(scene.rootCount(), 0) << "nothing stays in the scene";
        }
    }
}

// Asks BuildScene directly for a path that doesn't exist under the data root, so the failure can
// be caught and its text read.
TEST_F(SceneLoadTest, AMissingSceneFileIsAnError) {
    Scene& scene = SceneManager::GetActiveScene();
    try {
        db.BuildScene("scenes/Nowhere.json", scene);
        ADD_FAILURE() << "loaded without an error";
    } catch (const AssetError& e) {
        // rfind with position 0 can match at the very start alone, so this is a "starts with"
        // test. The message must open with the path as the caller wrote it; what follows the
        // bracket is left open.
        EXPECT_EQ(std::string(e.what()).rfind("scenes/Nowhere.json: no such file (", 0), 0u)
            << e.what();
    }
}
