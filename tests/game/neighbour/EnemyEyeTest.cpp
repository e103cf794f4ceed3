/*
 * Puts a PatrolWorld's neighbour on guard and checks which trigger entries his eye counts as
 * noticing the player. Some tests walk the player through the eye and let the world's steps
 * deliver the entry, others call OnTriggerEnter directly with a made-up collider. A listener on
 * OnNoticed counts the notices, so it has to be added before the player moves in. The player's tag
 * links the tests: invisible zones swap it, and the eye reads it at the moment of entry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Log.h"
#include "tests/game/neighbour/PatrolWorld.h"

using hs_test::PatrolSpec;
using hs_test::PatrolWorld;

namespace {

// The neighbour stands at the origin looking along +z; his eye's box reaches from 0 to 6 ahead.
PatrolSpec Watching() {
    // His only waypoint is where he stands, and it is a stop of 100 seconds, so he neither walks
    // nor turns during a test. The player begins at x = -8, well to the side of the eye.
    PatrolSpec spec;
    spec.waypoints = {{0, 0, 0}};
    spec.stops = {0};
    spec.timeOfStop = 100.0f;
    spec.playerAt = {-8.0f, 0.0f, 3.0f};
    return spec;
}

// The box is a trigger, so the player walks through it. Size is the full extent: a width of 8
// centred on x = -2 covers -6 to 2.
engine::GameObject* Zone(const engine::Vector3& at, const engine::Vector3& size) {
    engine::GameObject* zone = engine::GameObject::Create("Invisible zone");
    zone->SetTag("InvisibleZone");
    zone->transform()->SetPosition(at);
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(true);
    return zone;
}

// Walks the player to `at` over a few steps.
void WalkTo(PatrolWorld& w, const engine::Vector3& at) {
    w.player->transform()->SetPosition(at);
    w.Step(3);
}

TEST(EnemyEyeTest, PlayerWalkingIntoTheEyeIsNoticedOnceWithTheAlarm) {
    PatrolWorld w(Watching());
    w.level->StartGame();
    int noticed = 0;
    w.eye->OnNoticed.AddListener([&] { ++noticed; });
    w.Step(3);
    // The clip is already in place before anything is noticed; the notice only has to play it.
    EXPECT_EQ(w.alarmSound->clip(), w.alarm);
    WalkTo(w, {0.0f, 0.0f, 3.0f});
    EXPECT_EQ(noticed, 1);
    EXPECT_TRUE(w.alarmSound->isPlaying());
    // Stepping out and back in makes a second real entry, so the count staying at 1 comes from the
    // eye remembering its notice.
    WalkTo(w, {-8.0f, 0.0f, 3.0f});
    WalkTo(w, {0.0f, 0.0f, 3.0f});
    EXPECT_EQ(noticed, 1) << "never again";
    w.level->GameOver(w.player->transform());
    EXPECT_FALSE(w.alarmSound->isPlaying());
}

// The notice reaches the level as content wires it: the chase and the lose screen start.
TEST(EnemyEyeTest, NoticeWiredToTheLevelStartsTheChase) {
    PatrolWorld w(Watching());
    engine::PersistentCall call;
    call.target = w.level;
    call.method = "Noise";
    w.eye->OnNoticed.persistentCalls.push_back(call);
    w.level->StartGame();
    w.Step(3);
    WalkTo(w, {0.0f, 0.0f, 3.0f});
    EXPECT_TRUE(w.level->HeroIsNoised());
    EXPECT_TRUE(w.weapon->activeSelf());
    EXPECT_NE(engine::GameObject::Find("LoseImage"), nullptr);
}

// One row per reason to notice or ignore: the tag the watched player carries, the level's state,
// and the tag of the collider that enters.
struct CheckCase {
    const char* name;
    const char* watchedTag;
    bool won;
    bool noticedBefore;
    const char* otherTag;
    bool notices;
};

TEST(EnemyEyeTest, ChecksHiddenWonAlreadyNoticedAndTheTag) {
    const CheckCase cases[] = {
        {"Seen", "Player", false, false, "Player", true},
        {"Hidden", "InvisibleZone", false, false, "Player", false},
        {"Won", "Player", true, false, "Player", false},
        {"AlreadyNoticed", "Player", false, true, "Player", false},
        {"Debris", "Player", false, false, "Untagged", false},
        {"OwnWeapon", "Player", false, false, "Finish", false},
    };
    // Each case gets a fresh world, because a notice or a win would carry over into the next one.
    for (const CheckCase& c : cases) {
        PatrolWorld w(Watching());
        w.level->StartGame();
        w.Step();
        int noticed = 0;
        w.eye->OnNoticed.AddListener([&] { ++noticed; });
        engine::GameObject* probe = engine::GameObject::Create("Probe");
        probe->SetTag(c.otherTag);
        engine::Collider& other = *probe->AddComponent<engine::BoxCollider>();
        // A first entry by the real player uses up the notice. The counter then goes back to 0, so
        // only the probe's entry below is measured.
        if (c.noticedBefore) {
            engine::Collider& player = *w.player->GetComponent<engine::Collider>();
            w.eye->OnTriggerEnter(player);
            noticed = 0;
        }
        if (c.won) {
            w.level->gameObject()->SendMessage("Win");
        }
        // Set last, since the earlier entry in the AlreadyNoticed case needs the player's own tag
        // to count.
        w.player->SetTag(c.watchedTag);
        w.eye->OnTriggerEnter(other);
        EXPECT_EQ(noticed, c.notices ? 1 : 0) << c.name;
    }
}

// Standing in a zone the player carries its tag; the eye reacts only on entry.
TEST(EnemyEyeTest, InvisibleZoneHidesTheTagSwappedPlayer) {
    PatrolWorld w(Watching());
    // A zone reaching into the eye's volume from the left.
    Zone({-2.0f, 1.0f, 3.0f}, {8.0f, 2.0f, 2.0f});
    w.level->StartGame();
    int noticed = 0;
    w.eye->OnNoticed.AddListener([&] { ++noticed; });
    w.Step(3);
    // The zone covers x from -6 to 2 and z from 2 to 4, so this point is inside it but still left
    // of the eye.
    WalkTo(w, {-4.0f, 0.0f, 3.0f});
    EXPECT_EQ(w.player->tag(), "InvisibleZone");
    WalkTo(w, {0.0f, 0.0f, 3.0f});
    EXPECT_EQ(noticed, 0) << "hidden while entering the eye";
    // Leaving the zone inside the eye: no new entry, no notice.
    WalkTo(w, {0.0f, 0.0f, 4.6f});
    // z = 4.6 is past the zone's edge at 4 yet within the eye's reach of 6, so the tag returns
    // without a new entry.
    EXPECT_EQ(w.player->tag(), "Player");
    EXPECT_EQ(noticed, 0);
    WalkTo(w, {0.0f, 0.0f, 9.0f});
    WalkTo(w, {0.0f, 0.0f, 4.6f});
    EXPECT_EQ(noticed, 1) << "entering again";
}

// The zones cover x from -12 to -8 and from -10 to -6. The player starts at -8 touching both;
// moving to -7 leaves the first, and that one exit is enough to restore the tag.
TEST(EnemyEyeTest, LeavingOneOfTwoTouchingZonesShowsThePlayer) {
    PatrolWorld w(Watching());
    Zone({-10.0f, 1.0f, 3.0f}, {4.0f, 2.0f, 2.0f});
    Zone({-8.0f, 1.0f, 3.0f}, {4.0f, 2.0f, 2.0f});
    w.Step(3);
    EXPECT_EQ(w.player->tag(), "InvisibleZone");
    WalkTo(w, {-7.0f, 0.0f, 3.0f});
    EXPECT_EQ(w.player->tag(), "Player") << "still inside the second zone";
}

}  // namespace
