/*
 * Checks the JSON readers for animator controllers and clips. A valid controller is read field by
 * field and then played, to show that the parsed values drive the animator; tables of faulty texts
 * are matched against the message each must raise. Most texts are passed in directly with a
 * made-up file name that only serves the messages, while the last test goes through real files to
 * cover how a controller finds its clips.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AnimatorTestKit.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Run is listed second but named as the default, so a reader that simply took the first state
// would be caught. BaseLayer names both a parameter and a layer, which must not clash. Run carries
// its clip inline, so no clip file is needed. Its transition asks for BaseLayer equal to 0 while
// the default is 1, so it stays shut until something changes the parameter.
const char* kController = R"({
  "name": "Hero",
  "parameters": [
    {"name": "BaseLayer", "type": "int", "default": 1},
    {"name": "Velocity", "type": "float"},
    {"name": "Attack", "type": "trigger"}
  ],
  "layers": [
    {"name": "BaseLayer", "defaultState": "Run",
     "states": [
       {"name": "Idle", "hooks": [{"type": "RecordingHook", "fields": {"_label": "idle"}}]},
       {"name": "Run", "speed": 2, "clip": {"curves": [
          {"path": "", "property": "localPosition.x", "keys": [[0, 0], [1, 2]]}],
          "events": [{"time": 0.5, "function": "Step", "parameter": "left"}]},
        "transitions": [{"to": "Idle", "duration": 0.1,
                         "conditions": [{"parameter": "BaseLayer", "mode": "equals", "threshold": 0}]}]}
     ],
     "anyState": [{"to": "Idle", "conditions": [{"parameter": "Attack", "mode": "if"}]}]},
    {"name": "HandsLayer", "weight": 0.5, "mask": ["Spine/Arm"], "states": [{"name": "Rest"}]}
  ]
})";

}  // namespace

TEST(AnimatorControllerJson, ReadsParametersLayersStatesClipsAndHooks) {
    auto c = AnimatorController::FromJson(kController, "Hero.controller.json", "");
    EXPECT_EQ(c->name(), "Hero");
    ASSERT_EQ(c->parameters.size(), 3u);
    EXPECT_EQ(c->parameters[0].defaultInt, 1);
    EXPECT_EQ(c->parameters[2].type, AnimatorControllerParameterType::Trigger);
    ASSERT_EQ(c->layers.size(), 2u);
    const auto& base = c->layers[0];
    // State names are turned into indices on reading: Run becomes 1 here, and the transition's
    // target Idle becomes 0 below.
    EXPECT_EQ(base.defaultState, 1);
    EXPECT_FLOAT_EQ(base.states[1].speed, 2.0f);
    ASSERT_NE(base.states[1].clip, nullptr);
    // The length comes from the last key, at 1 s; the state's speed of 2 does not shorten the clip
    // itself.
    EXPECT_FLOAT_EQ(base.states[1].clip->length(), 1.0f);
    EXPECT_EQ(base.states[1].clip->events().size(), 1u);
    EXPECT_EQ(base.states[1].transitions[0].destinationState, 0);
    // The entry gives no exit time, so the transition depends on its conditions alone.
    EXPECT_FALSE(base.states[1].transitions[0].hasExitTime);
    EXPECT_EQ(c->layers[1].mask, std::vector<std::string>{"Spine/Arm"});
    EXPECT_FLOAT_EQ(c->layers[1].defaultWeight, 0.5f);

    // Played: the default int keeps it running, the trigger sends it to Idle whose hook has
    // its designer field set.
    testkit::Journal().clear();
    Runtime rt;
    auto* go = GameObject::Create("Hero");
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(c.get());
    // Five frames pass with BaseLayer at its default of 1. Had the default been lost and read as
    // 0, the transition to Idle would have opened.
    rt.StepFrames(5, 0.02f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    animator->SetTrigger("Attack");
    // The any-state transition gives no duration, so a single step must complete it. The 0.1 on
    // Run's own transition plays no part.
    rt.Step(0.02f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // The whole journal is compared, so Idle must have been entered exactly once; the closing
    // "idle" is the _label set in the JSON.
    EXPECT_EQ(testkit::Journal(), std::vector<std::string>{"enter Idle idle"});
}

TEST(AnimatorControllerJson, ErrorsNameTheFileAndTheEntry) {
    struct Row {
        const char* text;
        const char* expected;
    };
    // Each row pairs a text with a fragment its message must contain. The parameter rows leave the
    // layers empty, which is an error by itself, as the second row shows, so they also require
    // that parameters are checked before layers. Of the int defaults, 3e9 lies above the largest
    // 32-bit int, 2147483647, and -2147483649 is one below the smallest. Repeated state names are
    // refused because transitions find their target by name.
    const Row rows[] = {
        {"{", "c.json: "},
        {R"({"layers": []})", "c.json: needs layers"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "B"}]}]}]})",
         "c.json: layers[0].states[0].transitions[0].to: unknown state 'B'"},
        {R"({"parameters": [{"name": "p", "type": "float"}], "layers": [{"name": "L", "states": [
            {"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "p", "mode": "if"}]}]}]}]})",
         "layers[0].states[0].transitions[0].conditions[0]: this test does not suit parameter 'p'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A",
            "conditions": [{"parameter": "q", "mode": "if"}]}]}]}]})",
         "unknown parameter 'q'"},
        {R"({"parameters": [{"name": "p", "type": "double"}], "layers": []})",
         "parameters[0].type: 'double' is not float, int, bool or trigger"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "hooks": [{"type": "Animator"}]}]}]})",
         "hooks[0].type: 'Animator' is not a state hook class"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "hooks": [{"type": "RecordingHook",
            "fields": {"_nope": 1}}]}]}]})",
         "hooks[0].fields._nope: RecordingHook has no such field"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}, {"name": "A"}]}]})",
         "repeated name 'A'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "speed": "fast"}]}]})",
         "states[0].speed: expected a number, got string"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": "missing.clip.json"}]}]})",
         "missing.clip.json: cannot be opened"},
        // Int defaults: whole numbers in the int range only.
        {R"({"parameters": [{"name": "n", "type": "int", "default": 3e9}], "layers": []})",
         "c.json: parameters[0].default: 3000000000.0 is not a whole number"},
        {R"({"parameters": [{"name": "n", "type": "int", "default": -2147483649}], "layers": []})",
         "parameters[0].default: -2147483649 is not a whole number"},
        {R"({"parameters": [{"name": "n", "type": "int", "default": 2.5}], "layers": []})",
         "parameters[0].default: 2.5 is not a whole number"},
        // A misspelt key would drop its part without a word.
        {R"({"layer": []})", "c.json: unknown key 'layer'"},
        {R"({"type": "AnimationClip", "layers": []})",
         "c.json.type: 'AnimationClip' is not AnimatorController"},
        {R"({"parameters": [{"name": "p", "type": "int", "defualt": 1}], "layers": []})",
         "c.json: parameters[0]: unknown key 'defualt'"},
        {R"({"layers": [{"name": "L", "defaultstate": "A", "states": [{"name": "A"}]}]})",
         "c.json: layers[0]: unknown key 'defaultstate'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "loops": false}]}]})",
         "c.json: layers[0].states[0]: unknown key 'loops'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": {"curve": []}}]}]})",
         "c.json: layers[0].states[0].clip: unknown key 'curve'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "hooks": [{"type": "RecordingHook",
            "field": {}}]}]}]})",
         "c.json: layers[0].states[0].hooks[0]: unknown key 'field'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}],
            "anyState": [{"to": "A", "exit": 1}]}]})",
         "c.json: layers[0].anyState[0]: unknown key 'exit'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        try {
            // The text is parsed from memory; "c.json" is only the label that the messages begin
            // with.
            AnimatorController::FromJson(row.text, "c.json", "");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // A fragment is enough, so rows can leave out the leading part of the path. The full
            // message is printed on a mismatch.
            EXPECT_NE(std::string(e.what()).find(row.expected), std::string::npos) << e.what();
        }
    }
}

// The first half reads a valid clip and samples its curves; the second feeds in texts that must be
// refused, some by exception type alone and some by message.
TEST(AnimationClipJson, ReadsCurvesWithInterpolationAndRejectsBadKeys) {
    auto clip = AnimationClip::FromJson(R"({"loop": true, "curves": [
        {"path": "Arm", "property": "localPosition.y", "keys": [[0, 0], [2, 4]]},
        {"path": "Arm", "property": "activeSelf", "interpolation": "constant", "keys": [[0, 1], [1, 0]]}],
        "events": [{"time": 1.5, "function": "Hit"}]})",
                                        "a.clip.json");
    EXPECT_TRUE(clip->loop());
    // The longest curve sets the length: the arm's last key is at 2 s, the activeSelf curve ends
    // at 1 s and the event at 1.5 s lies inside.
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
    ASSERT_EQ(clip->curves().size(), 2u);
    // A quarter of the way from 0 to 4 is 1 on a straight line. An eased curve with flat ends
    // would give 0.625 here, so the check tells the two apart.
    EXPECT_NEAR(clip->curves()[0].curve.Evaluate(0.5f), 1.0f, 1e-5f);  // linear
    EXPECT_FLOAT_EQ(clip->curves()[1].curve.Evaluate(0.99f), 1.0f);    // held until the next key
    EXPECT_EQ(clip->events()[0].functionName, "Hit");

    // In order: keys that go back in time, a key without a value, an unknown interpolation, a
    // curve without a property and an event before time 0. Only the exception type is checked for
    // these.
    const char* bad[] = {
        R"({"curves": [{"property": "x", "keys": [[1, 0], [0, 1]]}]})",
        R"({"curves": [{"property": "x", "keys": [[0]]}]})",
        R"({"curves": [{"property": "x", "interpolation": "cubic", "keys": [[0, 0]]}]})",
        R"({"curves": [{"keys": [[0, 0]]}]})",
        R"({"events": [{"time": -1, "function": "f"}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(AnimationClip::FromJson(text, "a.clip.json"), std::runtime_error);
    }
    struct Row {
        const char* text;
        const char* expected;
    };
    // Unknown keys are errors at the top level, in curves and in events alike. The type key is
    // accepted, but its value has to be AnimationClip.
    const Row misspelt[] = {
        {R"({"lenght": 1})", "a.clip.json: unknown key 'lenght'"},
        {R"({"type": "Clip"})", "a.clip.json.type: 'Clip' is not AnimationClip"},
        {R"({"curves": [{"property": "x", "keys": [[0, 0]], "interp": "smooth"}]})",
         "a.clip.json: curves[0]: unknown key 'interp'"},
        {R"({"events": [{"time": 1, "function": "f", "param": "x"}]})",
         "a.clip.json: events[0]: unknown key 'param'"},
    };
    for (const Row& row : misspelt) {
        SCOPED_TRACE(row.text);
        try {
            AnimationClip::FromJson(row.text, "a.clip.json");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(row.expected), std::string::npos) << e.what();
        }
    }
    // What the shipped files carry besides the parts: their type and name.
    EXPECT_EQ(AnimationClip::FromJson(R"({"type": "AnimationClip", "name": "Hit"})", "a.clip.json")
                  ->name(),
              "Hit");
}

TEST(AnimatorControllerJson, LoadsClipFilesBesideTheController) {
    const std::string dir = ::testing::TempDir();
    // Each unnamed stream closes at the end of its statement, so both files are complete on disk
    // before Load reads them.
    std::ofstream(dir + "/Wave.clip.json")
        << R"({"curves": [{"property": "localScale.x", "keys": [[0, 1], [1, 2]]}]})";
    std::ofstream(dir + "/Hands.controller.json")
        << R"({"layers": [{"name": "L", "states": [{"name": "Wave", "clip": "Wave.clip.json"}]}]})";
    // The controller names its clip without a folder, so the clip has to be looked up in the
    // controller's own folder and not in the working directory.
    auto c = AnimatorController::Load(dir + "/Hands.controller.json");
    // Neither file has a name key, so the names come from the file names: Hands.controller.json
    // gives "Hands" and Wave.clip.json gives "Wave".
    EXPECT_EQ(c->name(), "Hands");
    ASSERT_NE(c->layers[0].states[0].clip, nullptr);
    EXPECT_EQ(c->layers[0].states[0].clip->name(), "Wave");
    // The last key at 1 s shows that the clip's contents were read, not just its name.
    EXPECT_FLOAT_EQ(c->layers[0].states[0].clip->length(), 1.0f);
}
