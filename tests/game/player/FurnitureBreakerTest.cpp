/*
 * Checks when nearby furniture makes a player strike, and what follows for the bat, its sound and
 * the rifle. Both fixtures build a scene from a list of pieces: one around the complete bat
 * player, the other around a bare character whose weapon records the switch requests. The tests
 * step the world and read the outcome from the animator's BaseLayer, where 0 is the standing
 * strike, from the sound source or from the recorded requests. Level events such as a noise or the
 * game over are raised in between to see which reactions they cut off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/FurnitureShooter.h"
#include "game/player/Weapon.h"
#include "tests/game/player/PlayerWorld.h"

using engine::Vector3;
using hs_test::PlayerOptions;
using hs_test::PlayerParts;
using hs_test::PlayerWorld;

namespace {

// The default layer 6 is the one ShooterWorld's mask selects; a row that sets layer 0 makes a
// piece that is not to be found.
struct Piece {
    Vector3 position;
    bool trigger = false;
    int layer = 6;
};

// The position is the centre of a 0.3 m cube, so its faces lie 0.15 m closer and farther than the
// distances in the tables.
engine::GameObject* AddPiece(engine::Scene& scene, const Piece& piece, const std::string& name) {
    engine::GameObject* go = engine::GameObject::CreateIn(scene, name);
    go->SetLayer(piece.layer);
    go->transform()->SetPosition(piece.position);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize({0.3f, 0.3f, 0.3f});
    box->SetTrigger(piece.trigger);
    return go;
}

// The bat player standing at the origin facing +z (strike point 0.75 m ahead) among pieces of
// furniture; the mover sends its stand requests as in play.
struct BreakerWorld {
    // Pieces are created in list order, so found[i] belongs to pieces[i] and a row can name its
    // target by index. Gravity is off so that the player does not fall and change the distances.
    explicit BreakerWorld(const std::vector<Piece>& pieces) {
        w.Open([&](engine::Scene& scene) {
            w.AddCamera(scene);
            PlayerOptions o;
            o.useGravity = false;
            p = w.AddPlayer(scene, o);
            for (size_t i = 0; i < pieces.size(); ++i) {
                found.push_back(AddPiece(scene, pieces[i], "Piece " + std::to_string(i)));
            }
        });
    }
    // The breaker asked for a swing: the request window turned to the standing strike.
    bool Swinging() const { return p.animator->GetInteger("BaseLayer") == 0; }

    PlayerWorld w;
    PlayerParts p;
    std::vector<engine::GameObject*> found;
};

// Two distances matter: the target is the piece nearest to the player, while the swing depends on
// the target's distance from the strike point 0.75 m ahead of him. A piece at z 1.75 is exactly 1
// m from that point and is not struck, one at 1.25 is 0.5 m away and is. Height is ignored, as the
// shelf row shows.
TEST(FurnitureBreakerTest, ReachIsPlanarAndStrict) {
    struct Row {
        const char* name;
        std::vector<Piece> pieces;
        int target;  // index into pieces, -1: none
        bool swing;
    };
    // In the tie row both pieces are 1.41 m from the player and 1.03 m from the strike point, so
    // the first is the target but just out of reach. In the last row the target is still the
    // trigger piece; the solid one 3 m to the side is what lets the swing happen, as the row with
    // only triggers gets none.
    const Row rows[] = {
        {"nothing around", {}, -1, false},
        {"in reach", {{{0.0f, 0.0f, 1.25f}}}, 0, true},
        {"exactly at the reach", {{{0.0f, 0.0f, 1.75f}}}, 0, false},
        {"on a shelf above the floor", {{{0.0f, 2.5f, 1.25f}}}, 0, true},
        {"beyond the view", {{{0.0f, 0.0f, 4.5f}}}, -1, false},
        {"on another layer", {{{0.0f, 0.0f, 1.25f}, false, 0}}, -1, false},
        {"the nearer of two", {{{0.0f, 0.0f, 3.0f}}, {{0.3f, 0.0f, 1.0f}}}, 1, true},
        // Nearest to the player, not to the strike point: behind him, out of reach.
        {"behind the player", {{{0.0f, 0.0f, -0.5f}}, {{0.0f, 0.0f, 1.3f}}}, 0, false},
        {"a tie keeps the first found", {{{1.0f, 0.0f, 1.0f}}, {{-1.0f, 0.0f, 1.0f}}}, 0, false},
        {"only triggers around", {{{0.0f, 0.0f, 1.25f}, true}}, 0, false},
        {"a broken-off piece next to solid furniture",
         {{{0.0f, 0.0f, 1.25f}, true}, {{3.0f, 0.0f, 0.0f}}},
         0,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BreakerWorld b(row.pieces);
        b.w.Step(2);
        // The test for a negative index comes first, so found is not read for rows without a
        // target.
        EXPECT_EQ(b.p.breaker->Target(), row.target < 0 ? nullptr : b.found[row.target]);
        EXPECT_EQ(b.p.breaker->TargetExist(), row.target >= 0);
        EXPECT_EQ(b.Swinging(), row.swing);
    }
}

// The bat and its sound are tied to Attack(), which follows the animator's state and not the
// request, so several steps have to pass before either changes.
TEST(FurnitureBreakerTest, TheBatAndItsSoundLastAsLongAsTheSwing) {
    BreakerWorld b({{{0.0f, 0.0f, 1.25f}}});
    EXPECT_FALSE(b.p.bat->activeSelf());
    b.w.Step(6);
    ASSERT_TRUE(b.p.animation->Attack());
    EXPECT_TRUE(b.p.bat->activeSelf());
    EXPECT_EQ(b.p.batSound->clip(), b.w.batClip.get());
    EXPECT_TRUE(b.p.batSound->isPlaying());

    // The furniture is gone: the swing ends, the bat is put away and falls silent.
    engine::Object::Destroy(b.found[0]);
    // Twenty steps leave room for the request window to fill up with Stay and for the animator to
    // blend out of the strike.
    b.w.Step(20);
    EXPECT_FALSE(b.p.animation->Attack());
    EXPECT_FALSE(b.p.bat->activeSelf());
    EXPECT_FALSE(b.p.batSound->isPlaying());
}

// Counts mixer voices to tell a started one-shot from a swallowed one. The second call comes in
// the same frame and the third ten steps after the first, and both leave one voice; the call after
// nineteen steps adds the second.
TEST(FurnitureBreakerTest, OneShotBatSoundsAreSpacedAndEndWithTheDeath) {
    BreakerWorld b({});
    // Without a bat the frame tick leaves the source alone, so the one-shots can be counted.
    hs_test::SetField(b.p.breaker, "_weapon", hs_test::RefTo(nullptr));
    auto& mixer = b.w.rt().GetOrAdd<engine::AudioSystem>().mixer();
    // The mixer counts a voice from the frame after it was started.
    hs_test::CallByName(b.p.breaker, "PlaySoundBat");
    hs_test::CallByName(b.p.breaker, "PlaySoundBat");
    b.w.Step();
    EXPECT_EQ(mixer.voiceCount(), 1u);
    b.w.Step(9);
    hs_test::CallByName(b.p.breaker, "PlaySoundBat");
    b.w.Step();
    EXPECT_EQ(mixer.voiceCount(), 1u);
    // 360 ms after the first, the next one layers over it.
    b.w.Step(8);
    hs_test::CallByName(b.p.breaker, "PlaySoundBat");
    b.w.Step();
    EXPECT_EQ(mixer.voiceCount(), 2u);

    hs_test::CallByName(b.p.breaker, "StopSoundBat");
    EXPECT_FALSE(b.p.batSound->isPlaying());
    b.w.level->GameOver(b.p.root->transform());
    hs_test::CallByName(b.p.breaker, "PlaySoundBat");
    // Thirty steps are more than the nineteen after which a repeat was let through above, so the
    // silence of the next call comes from the death and not from the spacing.
    b.w.Step(30);
    hs_test::CallByName(b.p.breaker, "PlaySoundBat");
    EXPECT_FALSE(b.p.batSound->isPlaying());
}

// The game over silences the source at once, before any step. The strike itself goes on, so
// Attack() is still true ten steps later, and this must not start the sound again.
TEST(FurnitureBreakerTest, AfterTheDeathTheSwingStaysSilent) {
    BreakerWorld b({{{0.0f, 0.0f, 1.25f}}});
    b.w.Step(6);
    ASSERT_TRUE(b.p.batSound->isPlaying());
    b.w.level->GameOver(b.p.root->transform());
    EXPECT_FALSE(b.p.batSound->isPlaying());
    b.w.Step(10);
    EXPECT_TRUE(b.p.animation->Attack());
    EXPECT_FALSE(b.p.batSound->isPlaying());
}

// A noise does not stop the bat, whereas it switches the rifle off in the shooter test below.
// HeroIsNoised is asserted first so that the test cannot pass merely because the call had no
// effect.
TEST(FurnitureBreakerTest, NoticedThePlayerStillSwings) {
    BreakerWorld b({{{0.0f, 0.0f, 1.25f}}});
    hs_test::CallByName(b.w.level, "Noise");
    ASSERT_TRUE(b.w.level->HeroIsNoised());
    b.w.Step(2);
    EXPECT_TRUE(b.Swinging());
}

// Records the switch requests of one physics step.
class RecordingWeapon : public Weapon {
public:
    std::vector<bool> requests;
    void SetActiveWait(bool input) override { requests.push_back(input); }
    // A constant answer, so the recorded requests cannot depend on what was requested before.
    bool IsActive() override { return false; }
};

struct ShooterWorld {
    // Zone points 1.5 and 3 m ahead of a player at the origin.
    explicit ShooterWorld(const std::vector<Piece>& pieces, int zones = 2) {
        w.Open([&](engine::Scene& scene) {
            engine::GameObject* go = engine::GameObject::CreateIn(scene, "Shoot Player");
            animator = go->AddComponent<engine::Animator>();
            animator->SetController(w.batController.get());
            auto* animation = go->AddComponent<ManagerAnimation>();
            hs_test::SetField(animation, "_animator", hs_test::RefTo(animator));
            weapon = go->AddComponent<RecordingWeapon>();
            auto* shooter = go->AddComponent<FurnitureShooter>();
            std::vector<engine::Value> points;
            for (int i = 0; i < zones; ++i) {
                engine::GameObject* point = engine::GameObject::CreateIn(
                    scene, "Zone " + std::to_string(i), go->transform());
                // The points are children of the character at the origin, which gives z 1.5 for
                // the first and 3 for the second.
                point->transform()->SetLocalPosition({0.0f, 0.9f, 1.5f * (i + 1)});
                points.push_back(hs_test::RefTo(point));
            }
            hs_test::SetField(shooter, "_shootZone", engine::Value(points));
            // Bit 6 alone, matching the default layer of Piece.
            hs_test::SetField(shooter, "_breakableMask", 1 << 6);
            hs_test::SetField(shooter, "_weapon", hs_test::RefTo(weapon));
            for (size_t i = 0; i < pieces.size(); ++i) {
                AddPiece(scene, pieces[i], "Piece " + std::to_string(i));
            }
        });
    }
    // Clears the list before stepping, so the result holds the requests of this step alone, in the
    // order they were made.
    std::vector<bool> Step() {
        weapon->requests.clear();
        w.Step();
        return weapon->requests;
    }

    PlayerWorld w;
    engine::Animator* animator = nullptr;
    RecordingWeapon* weapon = nullptr;
};

// The zones are gone through in order: an empty one requests off and the search goes on, a solid
// piece requests on and ends it. Both trigger rows expect one request for two zones, since the
// zone with only a trigger adds none and the answer comes from the second zone: off when it is
// empty, on when it holds a solid piece.
TEST(FurnitureShooterTest, SwitchesTheRifleByItsZones) {
    struct Row {
        const char* name;
        std::vector<Piece> pieces;
        int zones;
        std::vector<bool> requests;
        bool attack;
    };
    const Vector3 near{0.0f, 0.9f, 1.5f}, far{0.3f, 0.9f, 3.0f};
    const Row rows[] = {
        {"no zones", {{near}}, 0, {}, false},
        {"empty zones", {}, 2, {false, false}, false},
        {"in the first zone", {{near}, {far}}, 2, {true}, true},
        {"in the second zone", {{far}}, 2, {false, true}, true},
        {"only a trigger", {{near, true}}, 2, {false}, false},
        {"a trigger, then a solid", {{near, true}, {far}}, 2, {true}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShooterWorld s(row.pieces, row.zones);
        EXPECT_EQ(s.Step(), row.requests);
        EXPECT_EQ(s.animator->GetInteger("BaseLayer") == 0, row.attack);
    }
}

// With solid pieces in both zones the search normally ends at the first with a single on request.
// After either event it no longer stops there, and each of the two zones requests off.
TEST(FurnitureShooterTest, NoticedOrLostSwitchesOffAtEveryZone) {
    for (const char* ending : {"Noise", "Loose"}) {
        SCOPED_TRACE(ending);
        ShooterWorld s({{{0.0f, 0.9f, 1.5f}}, {{0.0f, 0.9f, 3.0f}}});
        EXPECT_EQ(s.Step(), std::vector<bool>{true});
        hs_test::CallByName(s.w.level, ending);
        EXPECT_EQ(s.Step(), (std::vector<bool>{false, false}));
    }
}

}  // namespace
