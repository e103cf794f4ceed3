/*
 * Loads assets from a data folder and from scratch files, and checks identity, type errors,
 * refusals and custom loaders. Loaders are registered once for the process, while loaded assets
 * belong to the current Runtime, so each test starts with nothing loaded. AssetDatabase reports
 * failures by throwing AssetError, which ErrorOf turns into text for comparison; Resources returns
 * null and logs instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/assets/ScratchFolder.h"
#include "tests/engine/assets/TestClasses.h"

using namespace engine;
using assets_test::Note;
using assets_test::Palette;
using assets_test::TestEvent;
namespace fs = std::filesystem;

namespace {
const fs::path kData = fs::path(HS_SOURCE_DIR) / "tests/engine/assets/data";

// Counts runs of the .txt loader, so a test can tell a fresh load from a repeated one. It spans
// tests and must be reset before use.
int g_noteLoads = 0;

std::unique_ptr<Note> MakeNote(std::string text) {
    auto note = std::make_unique<Note>();
    note->text = std::move(text);
    return note;
}

// Loaders other modules would register for their own kinds of files.
struct TestLoaders {
    // Runs before main, because g_testLoaders is a global. The loaders are therefore in place
    // before the first Runtime exists, and they serve the later ones too.
    TestLoaders() {
        AssetDatabase::RegisterLoader(".txt", [](const AssetSource& source) {
            ++g_noteLoads;
            return MakeNote(source.text);
        });
        AssetDatabase::RegisterLoader(".big.txt",
                                      [](const AssetSource&) { return MakeNote("BIG"); });
        // This key is a type name, not a file ending: it takes JSON files whose "type" is
        // Test.Custom.
        AssetDatabase::RegisterLoader("Test.Custom", [](const AssetSource& source) {
            if (source.text.find("fail") != std::string::npos)
                throw std::runtime_error("the word is fail");
            return MakeNote("custom from " + source.path);
        });
        AssetDatabase::RegisterLoader(".cycle", [](const AssetSource& source) {
            // Asks for the file that is being loaded right now. The database throws here, so the
            // return below is not reached.
            AssetDatabase::Current().LoadObject(source.path);
            return MakeNote("never");
        });
    }
} g_testLoaders;

class AssetDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { db.SetRoot(kData); }
    Runtime rt;
    // Declared after the runtime and so set up after it, since the current database goes with a
    // runtime.
    AssetDatabase& db = AssetDatabase::Current();
};

// Catches AssetError alone, so another kind of exception still fails the test. The fallback text
// makes a missing error show up in the comparison.
std::string ErrorOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "(no error)";
}
}  // namespace

// Uses no fixture, because it has to end one Runtime and start another itself.
TEST(AssetDatabaseLifetimeTest, DataAssetsLoadOncePerRuntimeWhateverThePathSpelling) {
    // Declared outside the block so that it outlives the runtime and can show that the asset is
    // gone.
    Ref<TestEvent> first;
    {
        Runtime rt;
        AssetDatabase& db = AssetDatabase::Current();
        db.SetRoot(kData);
        first = db.Load<TestEvent>("events/Win.json");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->name(), "Win");
        EXPECT_EQ(first->_code, 7);
        // Dots in the path and a full path under the root both lead to the same object, not to a
        // second copy.
        EXPECT_EQ(db.Load<TestEvent>("./events/../events/Win.json"), first.get());
        EXPECT_EQ(db.Load<TestEvent>((kData / "events/Win.json").string()), first.get());
        rt.StepFrames(3);
        EXPECT_EQ(db.Load<TestEvent>("events/Win.json"), first.get()) << "frames keep it";
    }
    EXPECT_FALSE(first) << "it ends with its runtime";
    Runtime next;
    AssetDatabase::Current().SetRoot(kData);
    auto* again = AssetDatabase::Current().Load<TestEvent>("events/Win.json");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->_code, 7);
}

TEST_F(AssetDatabaseTest, AssetsReferToOtherAssetsAndToThemselves) {
    auto* chain = db.Load<TestEvent>("events/Chain.json");
    EXPECT_EQ(chain->_next.get(), db.Load<TestEvent>("events/Win.json"));
    // This file names itself as its next event and gets the very same object, without a cycle
    // error. The .cycle loader further down, which loads its own path, does get one.
    auto* loop = db.Load<TestEvent>("events/Loop.json");
    EXPECT_EQ(loop->_next.get(), loop);
}

TEST_F(AssetDatabaseTest, AskingForTheWrongKindIsAnError) {
    EXPECT_EQ(ErrorOf([&] { db.Load<Palette>("events/Win.json"); }),
              "events/Win.json: is a Test.Event, not a Test.Palette");
    EXPECT_EQ(ErrorOf([&] { db.LoadPrefab("events/Win.json"); }),
              "events/Win.json: is a Test.Event, not a prefab");
    // This is the first request for Chain.json in this runtime, while Win.json was already asked
    // for above. The message here names the missing key instead of the class.
    EXPECT_EQ(ErrorOf([&] { db.LoadPrefab("events/Chain.json"); }),
              "events/Chain.json: not a prefab (it has no \"objects\")");
    EXPECT_EQ(ErrorOf([&] { db.Load<TestEvent>("prefabs/Chair.json"); }),
              "prefabs/Chair.json: is a GameObject, not a Test.Event");
}

TEST_F(AssetDatabaseTest, BrokenDataAssetsAreRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* message;  // follows "<file>: "
    };
    // The case with two odd fields is refused because of _next; the bool given for _code is not
    // what stops it. The last case lacks the comma between its two lines.
    const Case cases[] = {
        {R"({"type": "Nope"})", "unknown asset type 'Nope'"},
        {R"({"type": "Test.Body"})", "'Test.Body' can't be made as a data asset"},
        {R"({"type": 3})", "\"type\" must be a class name, not a number"},
        {R"({"fields": {}})", "neither a data asset (\"type\") nor a prefab (\"objects\")"},
        {R"({"type": "Test.Event", "feilds": {}})", "unknown key 'feilds'"},
        {R"({"type": "Test.Event", "fields": {"_code": true, "_next": 1}})",
         "field '_next': expected a reference, got a number"},
        {R"({"type": "Test.Event", "fields": {"_next": {"asset": "events/Nope.json"}}})",
         "field '_next': events/Nope.json: no such file"},
        {"{\"type\": \"Test.Event\"\n\"fields\": {}}", "line 2, column 8: bad JSON"},
    };
    assets_test::ScratchFolder scratch;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new name for each case, so no case can meet the result of an earlier one.
        const std::string file = scratch.Write("asset" + std::to_string(n++) + ".json", c.text);
        const std::string expected = file + ": " + c.message;
        const std::string error = ErrorOf([&] { db.LoadObject(file); });
        // Compares just the start, which leaves room for further detail after the expected reason.
        EXPECT_EQ(error.substr(0, expected.size()), expected);
        // A failed load must not leave a half-made asset behind for the next request.
        EXPECT_FALSE(db.isLoaded(file));
    }
}

TEST_F(AssetDatabaseTest, ResourcesAreFoundByNameWithoutTheirEnding) {
    // The name is looked up under resources/ and the ending is added, so this is the same object
    // as the one loaded by its full path below.
    auto* mask = Resources::Load<Palette>("Materials/OutlineMask");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->_tint, Color(1.0f, 128 / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(mask, db.Load<Palette>("resources/Materials/OutlineMask.json"));
    EXPECT_EQ(Resources::Load<Palette>("Materials/OutlineMask"), mask);

    LogCapture log;
    EXPECT_EQ(Resources::Load<Palette>("Materials/Nope"), nullptr);
    EXPECT_TRUE(
        log.HasFragment(LogLevel::Error, "resources/Materials/Nope: no resource of that name"));
    // The file exists but holds another class: null again, with a different message than for a
    // missing name.
    EXPECT_EQ(Resources::Load<TestEvent>("Materials/OutlineMask"), nullptr);
    EXPECT_TRUE(log.HasFragment(
        LogLevel::Error, "resources/Materials/OutlineMask is a Test.Palette, not a Test.Event"));
}

TEST_F(AssetDatabaseTest, RegisteredLoadersTakeTheirFilesByEndingOrType) {
    g_noteLoads = 0;
    auto* note = db.Load<Note>("loaders/note.txt");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "hello loader\n");
    // The asset is named after its file, without folder or ending.
    EXPECT_EQ(note->name(), "note");
    EXPECT_EQ(db.Load<Note>("loaders/note.txt"), note);
    EXPECT_EQ(g_noteLoads, 1) << "loaded once";
    // This file name ends in both .txt and .big.txt, so two loaders would fit.
    EXPECT_EQ(db.Load<Note>("loaders/note.big.txt")->text, "BIG") << "the longest ending wins";
    EXPECT_EQ(db.Load<Note>("loaders/custom.json")->text, "custom from loaders/custom.json");

    // The loader throws a plain runtime_error; it arrives as an AssetError with the file's path in
    // front.
    EXPECT_EQ(ErrorOf([&] { db.LoadObject("loaders/failing.json"); }),
              "loaders/failing.json: the word is fail");
    EXPECT_FALSE(db.isLoaded("loaders/failing.json"));
    EXPECT_EQ(ErrorOf([&] { db.LoadObject("loaders/thing.xyz"); }),
              "loaders/thing.xyz: no loader for '.xyz' files");
    assets_test::ScratchFolder scratch;
    const std::string key = scratch.Write("self.cycle", "me");
    EXPECT_EQ(ErrorOf([&] { db.LoadObject(key); }), key + ": asset cycle: " + key + " -> " + key);

    // Bad registrations are reported in the log and do not throw, so the messages are captured
    // here.
    LogCapture log;
    AssetDatabase::RegisterLoader(".json", [](const AssetSource&) { return MakeNote("x"); });
    AssetDatabase::RegisterLoader(".txt", [](const AssetSource&) { return MakeNote("x"); });
    EXPECT_TRUE(
        log.HasFragment(LogLevel::Error, "'.json' refused: JSON files stay with the database"));
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "'.txt' is registered twice"));
    EXPECT_EQ(db.Load<Note>("loaders/note.txt")->text, "hello loader\n");
}
