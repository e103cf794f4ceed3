/*
 * Checks the journal that records analytics and app events as JSON, one object per line, and the
 * services that write to it. The first tests use an EventJournal directly: line format, appending
 * to an existing file, rotation at a size cap and failure to open. The later ones go through
 * SdkServices, where analytics and app events share one journal and session for as long as a
 * Runtime lives. The output has to be chosen before the journal is in use, and app event callbacks
 * arrive only when the runtime steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "SdkTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/AnalyticsParams.h"
#include "engine/sdk/AppEvents.h"
#include "engine/sdk/EventJournal.h"
#include "engine/sdk/LocalAppEvents.h"
#include "engine/sdk/SdkServices.h"
#include "engine/storage/DataFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using sdktest::ReadLines;
using sdktest::TempFolder;
using sdktest::WriteText;

// `json` is the ordered variant here, which keeps members as they stand in the text, so this shows
// the order written to the file; the plain type would sort them.
std::vector<std::string> Keys(const json& object) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : object.items())
        keys.push_back(k);
    return keys;
}

TEST(EventJournal, OneObjectPerLineWithTheParametersInOrderAndTyped) {
    TempFolder folder;
    EventJournal journal(folder / "events" / "log.jsonl");  // the folder is made
    AnalyticsParams params;
    // The name holds quotes and a line break, which must be escaped: a raw break would split the
    // object and give more than two lines.
    params.Add("level_number", 1)
        .Add("level_name", "Kid's \"room\"\nupstairs")
        .Add("level_count", 2);
    ASSERT_TRUE(journal.Write("analytics", "event", "level_start", params));
    // An empty name leaves out the "name" member altogether, while empty parameters still write
    // "params".
    ASSERT_TRUE(journal.Write("app_events", "activation", "", {}));

    const auto lines = ReadLines(folder / "events" / "log.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    const json first = json::parse(lines[0]);
    EXPECT_EQ(Keys(first),
              (std::vector<std::string>{"time", "session", "service", "kind", "name", "params"}));
    EXPECT_TRUE(std::regex_match(first["time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    EXPECT_TRUE(std::regex_match(first["session"].get<std::string>(), std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(first["session"], journal.sessionId());
    EXPECT_EQ(first["service"], "analytics");
    EXPECT_EQ(first["kind"], "event");
    EXPECT_EQ(first["name"], "level_start");
    EXPECT_EQ(first["params"], json::parse(R"([
        {"key": "level_number", "type": "int", "value": 1},
        {"key": "level_name", "type": "string", "value": "Kid's \"room\"\nupstairs"},
        {"key": "level_count", "type": "int", "value": 2}])"));

    const json second = json::parse(lines[1]);
    EXPECT_EQ(Keys(second),
              (std::vector<std::string>{"time", "session", "service", "kind", "params"}));
    EXPECT_EQ(second["kind"], "activation");
}

TEST(EventJournal, ValueToSumIsWrittenOnlyWhenThereIsOne) {
    // An empty path keeps the lines in memory instead of a file.
    EventJournal journal({});
    journal.Write("app_events", "event", "Level Started", AnalyticsParams().Add("Start", "2"));
    // Zero is a value like any other and must be written; only a missing one leaves the member
    // out.
    journal.Write("app_events", "event", "Bought", {}, 0.0f);
    ASSERT_EQ(journal.memoryLines().size(), 2u);
    EXPECT_FALSE(json::parse(journal.memoryLines()[0]).contains("value_to_sum"));
    EXPECT_EQ(json::parse(journal.memoryLines()[1])["value_to_sum"], 0.0);
}

TEST(EventJournal, AppendsAfterEarlierRunsAndEndsALineTornByACrash) {
    TempFolder folder;
    const fs::path file = folder / "analytics.jsonl";
    // The second line has no end, as if a run had stopped while writing. The journal must end it
    // before its own first line, or the new object would be glued to the fragment and neither
    // could be parsed.
    WriteText(file, "{\"time\":\"earlier\"}\n{\"time\":\"torn");
    std::string session;
    {
        // The scope closes this journal before the next one opens the same file, standing in for
        // two runs, each with its own session id.
        EventJournal journal(file);
        journal.Write("analytics", "event", "level_finish", {});
        session = journal.sessionId();
    }
    EventJournal later(file);
    later.Write("analytics", "event", "level_start", {});
    EXPECT_NE(later.sessionId(), session);

    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "{\"time\":\"torn");
    EXPECT_EQ(json::parse(lines[2])["name"], "level_finish");
    EXPECT_EQ(json::parse(lines[3])["name"], "level_start");
    EXPECT_EQ(json::parse(lines[3])["session"], later.sessionId());
}

TEST(EventJournal, AFileThatCannotBeWrittenIsReported) {
    TempFolder folder;
    // A plain file stands where the journal needs a folder, so the folder cannot be made.
    WriteText(folder / "blocker", "a file where a folder should be");
    LogCapture log;
    EventJournal journal(folder / "blocker" / "analytics.jsonl");
    EXPECT_FALSE(journal.Open());
    EXPECT_FALSE(journal.Write("analytics", "event", "level_start", {}));
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, (folder / "blocker").string()));
}

// A small cap: the journal keeps the current file and one older one, each under the cap and
// made of whole lines, and together they hold the newest lines in order.
TEST(EventJournal, RotatesAtTheCapKeepingTheNewestLinesWhole) {
    TempFolder folder;
    const fs::path file = folder / "analytics.jsonl";
    // Time stamp, session id and parameters make each line well over 100 bytes, so 40 lines
    // overflow two files of 1000 bytes and the oldest must be dropped.
    constexpr std::uintmax_t kCap = 1000;
    EventJournal journal(file, kCap);
    constexpr int kLines = 40;
    for (int i = 0; i < kLines; ++i)
        ASSERT_TRUE(journal.Write("analytics", "event", "level_start",
                                  AnalyticsParams().Add("level_number", i)));
    EXPECT_EQ(journal.olderFile(), folder / "analytics.jsonl.1");
    std::vector<std::string> lines = ReadLines(journal.olderFile());
    const size_t older = lines.size();
    for (const auto& line : ReadLines(file))
        lines.push_back(line);
    for (const fs::path& f : {file, journal.olderFile()})
        EXPECT_LE(fs::file_size(f), kCap) << f;
    EXPECT_GT(older, 0u);
    ASSERT_GT(lines.size(), older);
    // The older file was full: its next line started the current one.
    EXPECT_GT(fs::file_size(journal.olderFile()) + lines[older].size() + 1, kCap);
    // The numbers must run on without a gap up to the last one written: if 10 lines are left,
    // first is 30 and they carry 30 to 39.
    const int first = kLines - static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const json line = json::parse(lines[i]);  // whole lines only
        EXPECT_EQ(line["params"][0]["value"], first + static_cast<int>(i));
    }
    // Just the current file and one older one; rotating again replaces the older file rather than
    // adding a third.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

TEST(EventJournal, ALineLongerThanTheCapGetsAFileOfItsOwn) {
    TempFolder folder;
    const fs::path file = folder / "analytics.jsonl";
    EventJournal journal(file, 200);
    journal.Write("analytics", "event", "short", {});
    // The name alone passes the cap of 200, so no file could hold this line within it. It is
    // written whole all the same, after the short line has moved to the older file.
    const std::string name(500, 'n');
    ASSERT_TRUE(journal.Write("analytics", "event", name, {}));
    ASSERT_EQ(ReadLines(file).size(), 1u);
    EXPECT_EQ(json::parse(ReadLines(file)[0])["name"], name);
    EXPECT_EQ(json::parse(ReadLines(journal.olderFile())[0])["name"], "short");
}

TEST(AnalyticsParams, KeepInsertionOrderAndRefuseDuplicateKeys) {
    AnalyticsParams p;
    // "b" goes in before "a", so sorted storage would fail the check on the first entry.
    p.Add("b", 2).Add("a", "x");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p.entries()[0].first, "b");
    EXPECT_EQ(std::get<int32_t>(*p.Find("b")), 2);
    EXPECT_EQ(std::get<std::string>(*p.Find("a")), "x");
    EXPECT_EQ(p.Find("c"), nullptr);
    // A repeated key throws instead of replacing the value, even when the new value has another
    // type.
    EXPECT_THROW(p.Add("b", "again"), std::invalid_argument);
}

// The members are built before the constructor's body runs, so the runtime and the folder already
// exist when the output is chosen. That happens ahead of any event, as the output cannot be
// changed later.
class LocalSinks : public ::testing::Test {
protected:
    LocalSinks() { SdkServices::Get().UseAnalyticsOutput(folder / "out.jsonl"); }
    Runtime rt;
    TempFolder folder;
};

TEST_F(LocalSinks, ShareOneJournalAndSession) {
    auto& sdk = SdkServices::Get();
    sdk.analytics().ReportEvent("level_start", AnalyticsParams().Add("level_number", 1));
    sdk.appEvents().ActivateApp();
    sdk.appEvents().LogAppEvent("Level Started", std::nullopt, AnalyticsParams().Add("Start", "2"));
    const auto lines = ReadLines(folder / "out.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> services, kinds;
    for (const auto& line : lines) {
        const json j = json::parse(line);
        services.push_back(j["service"]);
        kinds.push_back(j["kind"]);
        EXPECT_EQ(j["session"], sdk.journal().sessionId());
    }
    EXPECT_EQ(services, (std::vector<std::string>{"analytics", "app_events", "app_events"}));
    EXPECT_EQ(kinds, (std::vector<std::string>{"event", "activation", "event"}));
    // By now the journal is in use, and moving it would split one session over two files.
    EXPECT_THROW(sdk.UseAnalyticsOutput(folder / "other.jsonl"), std::logic_error);
}

TEST_F(LocalSinks, AppEventsInitialiseOnTheNextFrameAndPassCoverChanges) {
    auto& events = SdkServices::Get().appEvents();
    int done = 0;
    std::vector<bool> shown;
    events.Init([&] { ++done; }, [&](bool s) { shown.push_back(s); });
    // Init only registers the callbacks; the result arrives with the next step, so callers cannot
    // count on it right after the call.
    EXPECT_FALSE(events.isInitialized());
    EXPECT_EQ(done, 0);
    rt.Step(0.1f);
    EXPECT_TRUE(events.isInitialized());
    EXPECT_EQ(done, 1);

    auto& local = dynamic_cast<LocalAppEvents&>(events);
    // Both changes wait for the next step and are then passed on one by one in order, not merged
    // into the last state.
    local.SetGameShown(false);
    local.SetGameShown(true);
    EXPECT_TRUE(shown.empty());
    rt.Step(0.1f);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

TEST(LocalAppEvents, InitialisationFailsWhenTheJournalCannotBeOpened) {
    Runtime rt;
    TempFolder folder;
    WriteText(folder / "blocker", "");
    LogCapture log;
    SdkServices::Get().UseAnalyticsOutput(folder / "blocker" / "out.jsonl");
    auto& events = SdkServices::Get().appEvents();
    int done = 0;
    events.Init([&] { ++done; }, [](bool) {});
    rt.Step(0.1f);
    // Being called back does not mean success, so callers have to ask isInitialized.
    EXPECT_EQ(done, 1) << "the callback hears of the failure too";
    EXPECT_FALSE(events.isInitialized());
}

TEST(SdkServices, TheJournalLivesInTheDataFolderOrInMemoryWithoutOne) {
    // The data folder is a global setting, so it is put back at the end. An ASSERT in between
    // would return early and skip that.
    const fs::path previous = DataFolder::path();
    TempFolder folder;
    {
        // Each block sets the folder before starting its own runtime, because the services take
        // their journal's place from it.
        DataFolder::Use(folder.path());
        Runtime rt;
        EXPECT_EQ(SdkServices::Get().journal().file(), folder / EventJournal::kFileName);
    }
    {
        DataFolder::Use({});
        Runtime rt;
        SdkServices::Get().analytics().ReportEvent("level_start", {});
        // Without a folder the event is not lost: the path is empty and the line is kept in
        // memory.
        EXPECT_TRUE(SdkServices::Get().journal().file().empty());
        EXPECT_EQ(SdkServices::Get().journal().memoryLines().size(), 1u);
    }
    DataFolder::Use(previous);
}

}  // namespace
}  // namespace engine
