// Broken scene files met by the running game: each is refused with one error naming the file
// and the place, the scene that was playing goes on, and nothing of the broken file stays.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ContentFolder.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Drives a running engine through scene loads that must fail, then checks what the player would
// still have. The fixture puts a good scene at build index 0 and `bad.json` at index 1. A test
// writes a broken text into that file, calls `LoadScene(1)` and steps one frame before it looks at
// the log and the active scene. The first test walks a table of broken scenes and prefabs, built
// partly by the text helpers here. The second keeps the scene itself well formed and breaks the
// data file that one of its components names.
struct BadScene {
    // Goes into the trace of the test loop, so a failing check says which row it was on.
    const char* what;
    // A `std::string` and not a C string, because the row with binary bytes starts with a zero
    // byte and passes its length, 4, explicitly.
    std::string text;
    /// Prefab files next to it: path, text.
    std::vector<std::pair<std::string, std::string>> prefabs;
    /// Each must appear in the one error.
    std::vector<std::string> fragments;
};

/// A scene whose only object is the sofa with these components.
std::string Sofa(const std::string& components, const std::string& extra = "") {
    // Both arguments are pasted into the JSON as they are. `components` is a comma-separated run
    // of objects or empty, and `extra` has to bring its own leading comma because it follows the
    // name. With no components and `, "layer": 32` as extra the result is `{"objects": [{"id":
    // "sofa", "name": "Sofa", "layer": 32, "components": []}]}`.
    return R"({"objects": [{"id": "sofa", "name": "Sofa")" + extra + R"(, "components": [)" +
           components + "]}]}";
}

// Builds a chain in which each object is the only child of the one before. A depth of 2 gives
// `{"objects": [{"name": "n", "children": [{"name": "n", "children": []}]}]}`. The table asks for
// 300, well past the 256 levels its expected error mentions, and the text is still valid JSON, so
// the depth is the only mistake.
std::string Nested(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i)
        text += R"({"name": "n", "children": [)";
    // Closes as many levels as the first loop opened; the list and object around them are closed
    // by the return.
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text + "]}";
}

// A prefab with nothing wrong in it. Rows place it ahead of an object that fails, or give it an
// override that fails, so the test can see that a part which loaded well is dropped too. Its root
// name, Cushion, and the path `prefabs/Good.json` are both looked for after each load.
const std::string kGoodPrefab = R"({"objects": [{"id": "root", "name": "Cushion",
    "components": [{"type": "BoxCollider"}]}]})";

// Rows run in this order against one content folder, and prefab files written by a row stay there
// for the later ones. A new row that needs a missing file must therefore use a path no other row
// writes, as `prefabs/Gone.json` does.
std::vector<BadScene> Cases() {
    // Lines and columns count from 1. In the first row the comma after "Sofa" is character 29 and
    // the brace that may not follow it is character 30, hence column 30. Rows that give only the
    // line, or stop after a field name and colon, leave the rest of the wording open.
    return {
        {"a comma too many",
         R"({"objects": [{"name": "Sofa",}]})",
         {},
         {"bad.json: line 1, column 30: bad JSON"}},
        {"a truncated file", R"({"objects": [{"name": "So)", {}, {"bad.json: line 1", "bad JSON"}},
        {"an empty file", "", {}, {"bad.json: line 1, column 1: bad JSON"}},
        {"binary bytes", std::string("\x00\xff\xfe{", 4), {}, {"bad.json: line 1", "bad JSON"}},
        {"a list at the top", "[]", {}, {"bad.json: the file must hold a JSON object"}},
        {"objects not a list",
         R"({"objects": {"name": "Sofa"}})",
         {},
         {"bad.json: needs an \"objects\" array"}},
        {"a layer name the project does not have",
         Sofa("", R"(, "layer": "3")"),
         {},
         {"bad.json: object 'Sofa': unknown layer '3'"}},
        {"layer 32",
         Sofa("", R"(, "layer": 32)"),
         {},
         {"object 'Sofa': layer 32 is outside 0..31"}},
        {"layer -1",
         Sofa("", R"(, "layer": -1)"),
         {},
         {"object 'Sofa': layer -1 is outside 0..31"}},
        {"a fractional layer",
         Sofa("", R"(, "layer": 2.5)"),
         {},
         {"object 'Sofa': \"layer\" must be"}},
        {"active as a number",
         Sofa("", R"(, "active": 1)"),
         {},
         {"object 'Sofa': \"active\" must be true or false"}},
        {"a short position",
         Sofa("", R"(, "transform": {"position": [1, 2]})"),
         {},
         {"object 'Sofa' component 'Transform' field 'position'"}},
        {"an unknown transform key",
         Sofa("", R"(, "transform": {"skew": [1, 2, 3]})"),
         {},
         {"object 'Sofa' component 'Transform' field 'skew': unknown field"}},
        {"an unknown object key",
         Sofa("", R"(, "colour": "red")"),
         {},
         {"object 'Sofa': unknown key 'colour'"}},
        {"an unknown component",
         Sofa(R"({"type": "Couch"})"),
         {},
         {"object 'Sofa' component 'Couch': unknown component type"}},
        {"a data class as a component",
         Sofa(R"({"type": "GameEvent"})"),
         {},
         {"object 'Sofa' component 'GameEvent': 'GameEvent' is not a component"}},
        {"a listed transform",
         Sofa(R"({"type": "Transform"})"),
         {},
         {"object 'Sofa' component 'Transform': the Transform is set by"}},
        {"an unknown field",
         Sofa(R"({"type": "Rigidbody", "fields": {"weight": 3}})"),
         {},
         {"object 'Sofa' component 'Rigidbody' field 'weight': unknown field"}},
        {"text for a number",
         Sofa(R"({"type": "Rigidbody", "fields": {"mass": "heavy"}})"),
         {},
         {"object 'Sofa' component 'Rigidbody' field 'mass': "}},
        {"a number for a flag",
         Sofa(R"({"type": "Rigidbody", "fields": {"isKinematic": 1}})"),
         {},
         {"object 'Sofa' component 'Rigidbody' field 'isKinematic': "}},
        {"a whole number too big",
         Sofa(R"({"type": "ParticleSystem", "fields": {"maxParticles": 1e12}})"),
         {},
         {"component 'ParticleSystem' field 'maxParticles': ", "out of range"}},
        {"a fraction for a whole number",
         Sofa(R"({"type": "ParticleSystem", "fields": {"maxParticles": 2.5}})"),
         {},
         {"component 'ParticleSystem' field 'maxParticles': expected a whole number"}},
        {"enabled as text",
         Sofa(R"({"type": "Rigidbody", "enabled": "yes"})"),
         {},
         {"object 'Sofa' component 'Rigidbody': \"enabled\" must be true or false"}},
        {"a dangling reference",
         Sofa(R"({"type": "Slider", "fields": {"_fillRect": {"ref": "nobody"}}})"),
         {},
         {"object 'Sofa' component 'Slider' field '_fillRect': reference to unknown id 'nobody'"}},
        {"a reference to a missing component",
         Sofa(R"({"type": "Button", "fields": {"_onClick": [{"target": {"ref": "sofa",
             "component": "AudioSource"}, "method": "Play"}]}})"),
         {},
         {"component 'Button' field '_onClick': ", "'sofa' has no AudioSource component"}},
        {"a callback to an unknown method",
         Sofa(R"({"type": "AudioSource"}, {"type": "Button", "fields": {"_onClick": [{"target":
             {"ref": "sofa", "component": "AudioSource"}, "method": "Explode"}]}})"),
         {},
         {"component 'Button' field '_onClick': [0]", "Explode"}},
        {"a missing data asset",
         Sofa(
             R"({"type": "GameEventListener", "fields": {"Event": {"asset": "events/Nope.json"}}})"),
         {},
         {"component 'GameEventListener' field 'Event': ", "events/Nope.json: no such file"}},
        {"a duplicate id",
         R"({"objects": [{"id": "sofa", "name": "Sofa"}, {"id": "sofa", "name": "Chair"}]})",
         {},
         {"object 'Chair': duplicate id 'sofa'"}},
        {"objects nested 300 deep", Nested(300), {}, {"objects nest deeper than 256 levels"}},
        {"a missing prefab",
         R"({"objects": [{"prefab": "prefabs/Gone.json", "id": "gone"}]})",
         {},
         {"bad.json: object 'gone': prefabs/Gone.json: no such file"}},
        {"a prefab that includes itself",
         R"({"objects": [{"prefab": "prefabs/Self.json", "id": "self"}]})",
         {{"prefabs/Self.json",
           R"({"objects": [{"id": "root", "children": [{"prefab": "prefabs/Self.json"}]}]})"}},
         {"prefab cycle: prefabs/Self.json -> prefabs/Self.json"}},
        {"prefabs that include each other",
         R"({"objects": [{"prefab": "prefabs/Good.json", "id": "good"},
                         {"prefab": "prefabs/A.json", "id": "a"}]})",
         {{"prefabs/Good.json", kGoodPrefab},
          {"prefabs/A.json",
           R"({"objects": [{"id": "root", "children": [{"prefab": "prefabs/B.json"}]}]})"},
          {"prefabs/B.json",
           R"({"objects": [{"id": "root", "children": [{"prefab": "prefabs/A.json"}]}]})"}},
         {"bad.json: object 'a': prefabs/A.json:",
          "prefab cycle: prefabs/A.json -> prefabs/B.json -> prefabs/A.json"}},
        {"a broken field inside a prefab",
         R"({"objects": [{"prefab": "prefabs/Good.json", "id": "good"},
                         {"prefab": "prefabs/Leg.json", "id": "chair"}]})",
         {{"prefabs/Good.json", kGoodPrefab},
          {"prefabs/Leg.json", R"({"objects": [{"id": "root", "name": "Chair", "children": [
              {"id": "leg", "name": "Leg", "components": [{"type": "Rigidbody", "fields": {"mass": [1]}}]}]}]})"}},
         {"bad.json: object 'chair': prefabs/Leg.json: object 'Leg' component 'Rigidbody' field "
          "'mass'"}},
        {"a prefab with two roots",
         R"({"objects": [{"prefab": "prefabs/Two.json", "id": "two"}]})",
         {{"prefabs/Two.json", R"({"objects": [{"name": "a"}, {"name": "b"}]})"}},
         {"prefabs/Two.json: a prefab holds exactly one root object, not 2"}},
        {"an override of a missing object",
         R"({"objects": [{"prefab": "prefabs/Good.json", "id": "good",
             "overrides": [{"target": "arm", "active": false}]}]})",
         {{"prefabs/Good.json", kGoodPrefab}},
         {"object 'good': overrides[0]: target 'arm' is not an id in prefabs/Good.json"}},
        {"an override of a missing component",
         R"({"objects": [{"prefab": "prefabs/Good.json", "id": "good",
             "overrides": [{"component": "Rigidbody", "fields": {"mass": 2}}]}]})",
         {{"prefabs/Good.json", kGoodPrefab}},
         {"component 'Rigidbody': the prefab object has no such component"}},
    };
}

// Leaves each test with the good scene playing at index 0 and index 1 pointing at a file the test
// has yet to write.
class BadSceneTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before `SetBuildList` below, or the list to restore would already be lost.
        previousScenes_ = engine::SceneManager::buildList();
        engine::AssetDatabase::InstallSceneLoader();
        // Prefabs and data files are named relative to this folder, so the root is set before the
        // first load.
        engine::AssetDatabase::Current().SetRoot(content.path());
        // One root object only, which is what lets a later root count of 1 mean that nothing was
        // added.
        const auto good = content.Write("scenes/good.json", R"({"objects": [{"id": "keeper",
            "name": "Keeper", "components": [{"type": "BoxCollider"}]}]})");
        // The position in this list is the build index. `bad.json` does not exist at this point;
        // it must be written before index 1 is loaded.
        engine::SceneManager::SetBuildList({good.string(), (content.path() / "bad.json").string()});
        engine::SceneManager::LoadScene(0);
        // A load is followed by one step throughout these tests, and results are read only after
        // it.
        runtime.Step(1.0f / 60.0f);
    }
    // GoogleTest calls this even when an ASSERT ended the test early, so the temporary paths do
    // not stay in the build list for the next test.
    void TearDown() override { engine::SceneManager::SetBuildList(previousScenes_); }

    // Declared before the runtime and so destroyed after it: the folder still exists while the
    // runtime shuts down.
    ContentFolder content;
    engine::Runtime runtime;
    std::vector<std::string> previousScenes_;
};

// One runtime lives through the whole table, so every row after the first also shows that the
// engine can still refuse a load properly after earlier refusals.
TEST_F(BadSceneTest, EachIsRefusedWithOneErrorAndThePlayingSceneGoesOn) {
    // The checks for index 0 further down mean something only if the good scene was playing to
    // begin with.
    ASSERT_EQ(runtime.activeScene().buildIndex(), 0);
    // Follows this one object, not its name. It turns false once the object is destroyed, so it
    // tells a scene that went on playing apart from one that was loaded again with a new Keeper.
    const engine::Ref<engine::GameObject> keeper(engine::GameObject::Find("Keeper"));
    ASSERT_TRUE(keeper);
    for (const BadScene& c : Cases()) {
        SCOPED_TRACE(c.what);
        // Replaces the text of the row before; the path in the build list stays the same.
        content.Write("bad.json", c.text);
        for (const auto& [path, text] : c.prefabs)
            content.Write(path, text);
        // Created anew for each row right before the load, so errors of earlier rows are not
        // counted.
        LogCapture log;
        engine::SceneManager::LoadScene(1);
        runtime.Step(1.0f / 60.0f);

        std::vector<std::string> errors;
        for (const auto& line : log.lines())
            if (line.level == LogLevel::Error)
                errors.push_back(line.message);
        // Fatal on purpose: `errors[0]` is read below and would not exist for an empty list. A
        // failure here also ends the loop, so the remaining rows are not tried.
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(errors[0].find(fragment), std::string::npos)
                << "wanted: " << fragment << "\ngot:    " << errors[0];
        EXPECT_EQ(runtime.activeScene().buildIndex(), 0);
        // Catches leftover root objects whatever their name, such as the "n" objects of the nested
        // row, which the lookups by name below would miss.
        EXPECT_EQ(runtime.activeScene().rootCount(), 1);
        EXPECT_TRUE(keeper);
        EXPECT_EQ(engine::GameObject::Find("Sofa"), nullptr);
        // Cushion comes from the good prefab, so this covers objects built from a prefab before
        // the failure.
        EXPECT_EQ(engine::GameObject::Find("Cushion"), nullptr);
        // A prefab loaded on the way is dropped with the scene that failed.
        EXPECT_FALSE(engine::AssetDatabase::Current().isLoaded("prefabs/Good.json"));
    }
    // The game is not wedged: the next good load goes through.
    engine::SceneManager::LoadScene(0);
    runtime.Step(1.0f / 60.0f);
    // The old Keeper is gone while the next line finds one by name. Together they prove that the
    // scene was really loaded again and the request was not just ignored.
    EXPECT_FALSE(keeper);
    EXPECT_NE(engine::GameObject::Find("Keeper"), nullptr);
}

// A mistake in a data file a scene names (animator, clip, material, sound) is one like in the
// scene itself: a misspelt key would drop the designer's transition, event or setting without a
// word. The scene is refused, naming the data file and the place.
TEST_F(BadSceneTest, DataFilesWithMistakesAreRefused) {
    /// The component that names a kind of data file, how its field names it, the file ending.
    struct Kind {
        const char* component;
        const char* field;
        const char* ending;
        // True when the field holds a list of assets, so the reference has to be wrapped in
        // brackets.
        bool list;
    };
    const Kind controller{"Animator", "controller", ".controller.json", false};
    const Kind clip{"Animation", "clip", ".clip.json", false};
    // Has the plain `.json` ending, and its texts below carry a "type" and "fields" of their own,
    // unlike the other three kinds.
    const Kind material{"MeshRenderer", "materials", ".json", true};
    const Kind sound{"AudioSource", "_clip", ".sound.json", false};
    struct File {
        // Refers to one of the constants above, which must outlive the table; a temporary `Kind`
        // should not be put here.
        const Kind& kind;
        std::string text;
        /// The place and the mistake, after the file's name.
        const char* error;
    };
    // Each text has a single mistake, since exactly one error is expected. The third row's default
    // of 1e10 is a whole number but lies beyond a 32-bit int, whose largest value is 2147483647.
    const File files[] = {
        {controller, R"({"layers": [{"name": "Base", "states": [
             {"name": "Idle", "transitons": [{"to": "Idle"}]}]}]})",
         ": layers[0].states[0]: unknown key 'transitons'"},
        {controller, R"({"parameters": [{"name": "Go", "type": "trigger"}],
             "layers": [{"name": "Base", "states": [{"name": "Idle", "transitions": [{"to": "Idle",
             "conditions": [{"parameter": "Go", "mode": "if", "treshold": 1}]}]}]}]})",
         ": layers[0].states[0].transitions[0].conditions[0]: unknown key 'treshold'"},
        {controller, R"({"parameters": [{"name": "N", "type": "int", "default": 1e10}],
             "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]})",
         ": parameters[0].default: "},
        {clip, R"({"length": 1, "event": [{"time": 0.5, "function": "Hit"}]})",
         ": unknown key 'event'"},
        {clip, R"({"curves": [{"property": "localScale.x", "key": [[0, 1]]}]})",
         ": curves[0]: unknown key 'key'"},
        {material, R"({"type": "Material", "fields": {"shader": "Outline/Fill", "colours": []}})",
         ": field 'colours': unknown field"},
        {material, R"({"type": "Material", "fields": {"renderQueue": "late"}})",
         ": field 'renderQueue': "},
        {sound, R"({"sampleRate": 22050, "layers": [{"type": "tone", "wave": "sine",
             "frequency": 440, "duration": 0.1, "gian": 1}]})",
         ": layers[0].gian: unknown field"},
        {sound, R"({"sampleRate": 22050, "layers": [{"type": "tone", "wave": "saw-ish",
             "frequency": 440, "duration": 0.1}]})",
         ": layers[0].wave: unknown value 'saw-ish'"},
    };
    int row = 0;
    for (const File& f : files) {
        SCOPED_TRACE(f.text);
        // Starts each round from a freshly loaded good scene, and does so before the log capture
        // so that only the bad load is judged.
        engine::SceneManager::LoadScene(0);
        runtime.Step(1.0f / 60.0f);
        // A file of its own each time: the game reads a file once a run.
        const std::string path = "data/Bad" + std::to_string(++row) + f.kind.ending;
        // The data file must be on disk before the scene that names it is loaded.
        content.Write(path, f.text);
        std::string asset = R"({"asset": ")" + path + R"("})";
        // The sixth row, a material, becomes `[{"asset": "data/Bad6.json"}]`; the first, a
        // controller, stays `{"asset": "data/Bad1.controller.json"}`.
        if (f.kind.list)
            asset = "[" + asset + "]";
        // For the first row the component reads `{"type": "Animator", "fields": {"controller":
        // {"asset": "data/Bad1.controller.json"}}}`. The scene around it is valid, so the refusal
        // can only come from the data file.
        content.Write("bad.json",
                      Sofa(std::string(R"({"type": ")") + f.kind.component + R"(", "fields": {")" +
                           f.kind.field + R"(": )" + asset + "}}"));
        LogCapture log;
        engine::SceneManager::LoadScene(1);
        runtime.Step(1.0f / 60.0f);
        EXPECT_EQ(runtime.activeScene().buildIndex(), 0);
        // Looked up by name, because the reload at the top of each round replaces the object.
        EXPECT_NE(engine::GameObject::Find("Keeper"), nullptr);
        std::vector<std::string> errors;
        for (const auto& line : log.lines())
            if (line.level == LogLevel::Error)
                errors.push_back(line.message);
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        // The error has to name the data file and not just `bad.json`, which only refers to it.
        EXPECT_NE(errors[0].find(path + ": "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(f.error), std::string::npos) << errors[0];
        // A refused data file must not stay in the database, where a later scene could pick it up.
        EXPECT_FALSE(engine::AssetDatabase::Current().isLoaded(path));
    }
}

}  // namespace
