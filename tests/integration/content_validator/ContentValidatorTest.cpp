#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/BuildList.h"
#include "app/ContentValidator.h"
#include "engine/core/Runtime.h"

namespace fs = std::filesystem;

namespace {

// A content folder of its own with a build list and scene files written by the test.
class ContentValidatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            fs::temp_directory_path() /
            ("hs_validator_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name is built from the seed and the test name, so it can repeat from run to run;
        // files left by an interrupted run would otherwise leak into this one.
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
    }
    void TearDown() override { fs::remove_all(root); }

    // Creates no folders, so a path must lie directly in the root or in `scenes`. The temporary
    // stream closes at the end of the statement, which puts the whole text on disk before the
    // validator reads it.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / path) << text;
    }
    void BuildList(const std::vector<std::string>& scenes) {
        std::string list = "{\"scenes\": [";
        for (size_t i = 0; i < scenes.size(); ++i) {
            // Paths go in unescaped, so they must hold no quotes or backslashes. Two scenes a and
            // b give "a", "b".
            list += (i ? ", \"" : "\"") + scenes[i] + "\"";
        }
        Write("build_list.json", list + "]}");
    }
    int Run(std::string& output) {
        std::ostringstream out;
        const int code = ContentValidator::Run(root, out);
        output = out.str();
        return code;
    }

    fs::path root;
};

// A piece of furniture with its parts: `fail` and `destroy` name part ids; parts listed in
// `bare` get no collider; `outline` adds the outline.
std::string Furniture(const std::string& name, const std::string& fail, const std::string& destroy,
                      const std::vector<std::string>& parts, const std::vector<std::string>& bare,
                      bool outline = true) {
    std::string children;
    for (const std::string& p : parts) {
        const bool hasCollider = std::find(bare.begin(), bare.end(), p) == bare.end();
        // The id joins both names while the name stays short: part Back of Sofa has id SofaBack,
        // which references use, but is reported as Sofa/Back. The collider text brings its own
        // comma because the Rigidbody always follows it.
        children += std::string(children.empty() ? "" : ",") + "{\"id\": \"" + name + p +
                    "\", \"name\": \"" + p + "\", \"components\": [" +
                    (hasCollider ? "{\"type\": \"BoxCollider\"}," : "") +
                    "{\"type\": \"Rigidbody\", \"fields\": {\"isKinematic\": true}}]}";
    }
    // `fail` and `destroy` are pasted into the arrays as they are, so several references need
    // commas between them and an empty string gives an empty list. The Breakable finds its
    // BreakAnimation through the id of its own object.
    return "{\"id\": \"" + name + "\", \"name\": \"" + name + "\", \"components\": [" +
           "{\"type\": \"BoxCollider\"}," + (outline ? "{\"type\": \"MyOutline\"}," : "") +
           "{\"type\": \"BreakAnimation\", \"fields\": {\"_failParts\": [" + fail +
           "], \"_destroyParts\": [" + destroy + "]}}," +
           "{\"type\": \"Breakable\", \"fields\": {\"_animation\": {\"ref\": \"" + name +
           "\", \"component\": \"BreakAnimation\"}}}], \"children\": [" + children + "]}";
}

std::string Ref(const std::string& id) {
    return "{\"ref\": \"" + id + "\"}";
}

std::string Scene(const std::vector<std::string>& objects) {
    std::string body;
    for (const std::string& o : objects) {
        body += (body.empty() ? "" : ",") + o;
    }
    return "{\"objects\": [" + body + "]}";
}

TEST_F(ContentValidatorTest, CleanContentPasses) {
    Write("scenes/a.json",
          Scene({Furniture("Sofa", Ref("SofaBack"), Ref("SofaBase"), {"Back", "Base"}, {})}));
    BuildList({"scenes/a.json"});
    std::string out;
    EXPECT_EQ(Run(out), 0);
    EXPECT_EQ(out, "1 scenes checked, 0 faults\n");
}

// Every fault, with the scene and the object it is on, and a non-zero exit.
TEST_F(ContentValidatorTest, ReportsEachFaultWithSceneAndObject) {
    // The Sofa lists Back in both arrays and has a bare Arm; the Table has a bare Top and no
    // outline. That makes two faults for each piece.
    Write("scenes/a.json", Scene({Furniture("Sofa", Ref("SofaBack") + "," + Ref("SofaArm"),
                                            Ref("SofaBack") + "," + Ref("SofaBase"),
                                            {"Back", "Arm", "Base"}, {"Arm"}),
                                  Furniture("Table", Ref("TableLeg"), Ref("TableTop"),
                                            {"Leg", "Top"}, {"Top"}, false)}));
    Write("scenes/b.json",
          "{\"objects\": [{\"name\": \"Oops\", \"components\": [{\"type\": "
          "\"NoSuchBehaviour\"}]}]}");
    // The third scene is listed but never written, so loading it must fail; it still counts among
    // the scenes checked.
    BuildList({"scenes/a.json", "scenes/b.json", "scenes/missing.json"});
    std::string out;
    EXPECT_EQ(Run(out), 1);
    std::istringstream lines(out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        got.push_back(line);
    }
    // Fatal on a mismatch, because the lines below index up to got[6]: four faults from the first
    // scene, one from each of the others, and the summary.
    ASSERT_EQ(got.size(), 7u) << out;
    EXPECT_EQ(got[0], "scenes/a.json: object 'Sofa/Back': DUPLICATE");
    // The repeat stops the first frame before the colliders: a hit finds the bare arm.
    EXPECT_EQ(got[1], "scenes/a.json: object 'Sofa/Arm': Null Collider");
    EXPECT_EQ(got[2], "scenes/a.json: object 'Table/Top': Null collider");
    EXPECT_EQ(got[3], "scenes/a.json: object 'Table': NUll outline");
    EXPECT_NE(got[4].find("scenes/b.json"), std::string::npos) << got[4];
    EXPECT_NE(got[4].find("NoSuchBehaviour"), std::string::npos) << got[4];
    EXPECT_NE(got[5].find("scenes/missing.json"), std::string::npos) << got[5];
    EXPECT_EQ(got[6], "3 scenes checked, 6 faults");
}

TEST_F(ContentValidatorTest, BrokenBuildListFails) {
    // Valid JSON of the wrong shape: a number stands where the list of scenes belongs.
    Write("build_list.json", "{\"scenes\": 3}");
    std::string out;
    EXPECT_EQ(Run(out), 1);
    EXPECT_NE(out.find("build_list.json"), std::string::npos) << out;
}

// Faults on inactive objects count too: they stop the level once the object shows up.
TEST_F(ContentValidatorTest, InactiveFurnitureIsChecked) {
    std::string sofa = Furniture("Sofa", Ref("SofaBack"), "", {"Back"}, {"Back"});
    // Position 1 is just after the opening brace, so the flag becomes the first field of the Sofa
    // object itself and not of a part.
    sofa.insert(1, "\"active\": false, ");
    Write("scenes/a.json", Scene({sofa}));
    BuildList({"scenes/a.json"});
    std::string out;
    EXPECT_EQ(Run(out), 1);
    EXPECT_NE(out.find("object 'Sofa/Back': Null collider"), std::string::npos) << out;
}

// An object that raises `channel` from a button through the invoker, and one that listens.
std::string Raiser(const std::string& name, const std::string& channel) {
    return "{\"id\": \"" + name + "\", \"name\": \"" + name +
           "\", \"components\": [{\"type\": \"GameEventInvoker\"}, {\"type\": \"Button\", "
           "\"fields\": {\"_onClick\": [{\"target\": {\"ref\": \"" +
           name +
           "\", \"component\": \"GameEventInvoker\"}, \"method\": \"InvokeEvent\", "
           "\"argument\": {\"asset\": \"events/" +
           channel + ".json\"}}]}}]}";
}
std::string Listener(const std::string& name, const std::string& channel,
                     const std::string& method = "Init") {
    return "{\"id\": \"" + name + "\", \"name\": \"" + name +
           "\", \"components\": [{\"type\": \"GameEventListener\", \"fields\": "
           "{\"Event\": {\"asset\": \"events/" +
           channel + ".json\"}, \"Response\": [{\"target\": {\"ref\": \"" + name +
           "\", \"component\": \"GameEventListener\"}, \"method\": \"" + method + "\"}]}}]}";
}

// Wiring that does nothing: a channel raised that nothing hears, one heard that nothing raises
// (each named where it is wired), and a designer call to a method its target lacks. A channel
// both raised and heard is fine, also when an animator state's hook raises it.
TEST_F(ContentValidatorTest, ReportsChannelsWithoutTheirOtherEndAndCallsToNoMethod) {
    fs::create_directories(root / "events");
    for (const char* channel : {"Ping", "Pong", "Both", "Swing"})
        Write(std::string("events/") + channel + ".json", "{\"type\": \"GameEvent\"}");
    // A state of an animator's controller raises "Swing" through its hook.
    Write("Arm.controller.json",
          "{\"layers\": [{\"name\": \"Base\", \"states\": [{\"name\": \"Swing\", \"hooks\": "
          "[{\"type\": \"TrailBehaviour\", \"fields\": {\"_onEndAttack\": {\"asset\": "
          "\"events/Swing.json\"}}}]}]}]}");
    const std::string arm =
        "{\"name\": \"Arm\", \"components\": [{\"type\": \"Animator\", \"fields\": "
        "{\"controller\": {\"asset\": \"Arm.controller.json\"}}}]}";
    Write("scenes/a.json",
          Scene({Raiser("Horn", "Ping"), Raiser("Bell", "Both"), Listener("Ear", "Both"),
                 Listener("Door", "Pong"), arm, Listener("Eye", "Swing")}));
    Write("scenes/b.json", Scene({Listener("Ear", "Ping", "NoSuchMethod")}));
    BuildList({"scenes/a.json", "scenes/b.json"});
    std::string out;
    EXPECT_EQ(Run(out), 1);
    EXPECT_NE(out.find("scenes/a.json: object 'Horn': event channel 'Ping' is raised here and "
                       "nothing in the scene listens to it"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("scenes/a.json: object 'Door': event channel 'Pong' is listened to here "
                       "and nothing in the scene raises it"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("'Both'"), std::string::npos) << out;
    EXPECT_EQ(out.find("'Swing'"), std::string::npos) << out;
    EXPECT_NE(out.find("scenes/b.json"), std::string::npos) << out;
    EXPECT_NE(out.find("has no method 'NoSuchMethod'"), std::string::npos) << out;
    EXPECT_NE(out.find("2 scenes checked, 3 faults"), std::string::npos) << out;
}

// The shipped test level is clean.
TEST(ShippedContentTest, TestLevelHasNoSetUpFaults) {
    const fs::path assets = fs::path(HS_SOURCE_DIR) / "assets";
    // Takes the scene list directly, so no build list is read, and each fault becomes a test
    // failure of its own.
    const auto faults = ContentValidator::Check({"scenes/TestLevel.json"}, assets);
    for (const auto& f : faults) {
        ADD_FAILURE() << ContentValidator::Describe(f);
    }
}

// Every channel a house raises is heard there, and every channel it listens to is raised.
TEST(ShippedContentTest, HousesWireBothEndsOfEveryChannel) {
    const fs::path assets = fs::path(HS_SOURCE_DIR) / "assets";
    for (const auto& f :
         ContentValidator::CheckWiring(BuildList::Load(assets / "build_list.json"), assets))
        ADD_FAILURE() << ContentValidator::Describe(f);
}

}  // namespace
