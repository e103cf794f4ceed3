// What the shipped houses put in front of a player beyond the smashing itself, each seen from
// the outside while the houses are played: the idle hint pulses and goes out on a hit, broken
// furniture leaves embers and dead screens and its pieces fly away from the player, the bat
// player swings at the cupboard and the camera shrinks its flying pieces away, its fallen
// pieces slide off along the wall, the first house ends on a shot of the whole house, and on the
// entity line the rooms switch their furniture, the strike exists only while an attack plays, the
// neighbour shows what he is up to, his mesh follows the broken furniture and the game ends on a
// close shot of the player.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/BuildList.h"
#include "engine/animation/CameraRig.h"
#include "engine/animation/VirtualCamera.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/destruction/AttackInfo.h"
#include "game/destruction/BreakAnimation.h"
#include "game/destruction/Breakable.h"
#include "game/destruction/BreakableObject.h"
#include "game/destruction/EntityStats.h"
#include "game/destruction/MyOutline.h"
#include "game/level/Level.h"
#include "game/neighbour/Enter.h"
#include "game/neighbour/NeighborPrototypeBehaviour.h"
#include "game/neighbour/RoomContent.h"
#include "game/player/CharacterMover.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerMoverInput.h"
#include "game/player/Projectile.h"
#include "tests/integration/levels/HouseWorld.h"

using engine::Vector3;
using New_Logic::Entity::AI::NeighborPrototypeBehaviour;
using Quillfence::GameMeta::Level;

namespace {

using namespace housekit;

constexpr int kFrames = 60 * 300;
// Seconds of play the joystick player gets before the rest of his house breaks at once.
constexpr float kEntityPlay = 45.0f;

engine::GameObject* Named(const std::string& name) {
    for (engine::Transform* t : engine::Object::FindObjectsOfType<engine::Transform>(true))
        if (t->gameObject()->name() == name)
            return t->gameObject();
    return nullptr;
}

float WidestOutline() {
    float widest = 0.0f;
    for (const MyOutline* outline : engine::Object::FindObjectsOfType<MyOutline>())
        widest = std::max(widest, outline->outlineWidth);
    return widest;
}

int Standing() {
    int standing = 0;
    for (const BreakableObject* piece : engine::Object::FindObjectsOfType<BreakableObject>())
        if (!piece->IgnoreRecorder() && !piece->Stats()->IsDead())
            ++standing;
    return standing;
}

// Moves a character where a test needs him, as a teleport through his body would.
void Place(engine::GameObject& who, const Vector3& at) {
    auto* controller = who.GetComponent<engine::CharacterController>();
    if (controller != nullptr)
        controller->SetEnabled(false);
    who.transform()->SetPosition(at);
    if (controller != nullptr)
        controller->SetEnabled(true);
}

// Nobody touches the screen.
class HandsOff : public engine::PointerSource {
public:
    engine::PointerSample Sample() override { return {false, {270.0f, 480.0f}}; }
};

// The bat player plays the first house to the win: before the game the outlines lie still,
// once the player idles they pulse, every hit puts them out at once, and the win cuts to the
// fixed shot of the whole house.
TEST(HouseSystemsTest, FirstHouseHintsWhileIdleAndEndsOnTheWholeHouse) {
    HouseWorld w;
    Level* level = w.Open(1);
    ASSERT_NE(level, nullptr);
    // Waiting at the door: nothing pulses before the game, and soon after it has started.
    w.rt.StepUntil([] { return false; }, 60 * 6);
    EXPECT_EQ(WidestOutline(), 0.0f);
    level->StartGame();
    EXPECT_TRUE(w.rt.StepUntil([] { return WidestOutline() > 0.0f; }, 60 * 5));

    w.rt.GetOrAdd<engine::InputSystem>().Use<AutoplayBot>();
    int standing = Standing();
    int hits = 0;
    int outAfterHit = 0;
    int sinceHit = -1;
    ASSERT_TRUE(w.rt.StepUntil(
        [&] {
            const int now = Standing();
            if (now < standing) {
                ++hits;
                sinceHit = 0;
            } else if (sinceHit >= 0 && ++sinceHit == 3) {
                outAfterHit += WidestOutline() == 0.0f ? 1 : 0;
                sinceHit = -1;
            }
            standing = now;
            return level->HeroIsWin();
        },
        kFrames));
    EXPECT_GT(hits, 1);
    EXPECT_EQ(outAfterHit, hits - 1);  // the last one ends the game

    w.rt.StepUntil([] { return false; }, 30);
    EXPECT_EQ(WidestOutline(), 0.0f);
    engine::GameObject* shot = Named("Overview Camera");
    engine::GameObject* marker = engine::GameObject::Find("CameraPosition");
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(shot->activeInHierarchy());
    EXPECT_FALSE(shot->GetComponent<engine::Camera>()->orthographic());
    EXPECT_LT(Vector3::Distance(shot->transform()->position(), marker->transform()->position()),
              0.01f);
}

// In every house the furniture pulses once the player has stood idle for a few seconds.
TEST(HouseSystemsTest, EveryHouseHintsWhenThePlayerIdles) {
    HouseWorld w;
    for (int index = 1; index <= 10; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        Level* level = w.Open(index);
        ASSERT_NE(level, nullptr);
        level->StartGame();
        EXPECT_TRUE(w.rt.StepUntil([] { return WidestOutline() > 0.0f; }, 60 * 5));
    }
}

// A television the bat player breaks: its stand stays where it stood, scorched, the lit
// screen gives way to a dead one, and the flying pieces leave away from the player.
TEST(HouseSystemsTest, BrokenTelevisionLeavesItsStandAndItsPiecesFlyAwayFromThePlayer) {
    HouseWorld w;
    Level* level = w.Open(3);
    ASSERT_NE(level, nullptr);
    w.rt.Step(1.0f / 60.0f);
    BreakableObject* tv = nullptr;
    for (BreakableObject* piece : engine::Object::FindObjectsOfType<BreakableObject>())
        if (piece->gameObject()->name().rfind("Television", 0) == 0)
            tv = piece;
    ASSERT_NE(tv, nullptr);
    engine::GameObject* player = Player();
    auto* attacker = player->GetComponent<Quillfence::PlayerBehaviour::CharacterMover>();
    ASSERT_NE(attacker, nullptr);
    const Vector3 at = tv->transform()->position();
    // The player stands in front of the set, the way its screen looks.
    player->transform()->SetPosition(at + tv->transform()->forward() * 1.2f);
    engine::Transform* stand = tv->transform()->Find("Decor/Stand");
    ASSERT_NE(stand, nullptr);
    const engine::Material* before = stand->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    while (!tv->Stats()->IsDead())
        tv->Stats()->TakeDamage(AttackInfo(attacker, 1.0f));
    w.rt.StepUntil([] { return false; }, 3);

    EXPECT_FALSE(tv->transform()->Find("Decor/Lit")->gameObject()->activeSelf());
    EXPECT_TRUE(tv->transform()->Find("Decor/Out")->gameObject()->activeSelf());
    EXPECT_NE(stand->GetComponent<engine::MeshRenderer>()->sharedMaterial(), before);
    int away = 0;
    int loose = 0;
    const Vector3 from = player->transform()->position();
    for (const engine::Rigidbody* body : tv->GetComponentsInChildren<engine::Rigidbody>()) {
        if (body->isKinematic())
            continue;
        ++loose;
        Vector3 v = body->velocity();
        Vector3 out = body->transform()->position() - from;
        v.y = out.y = 0.0f;
        away += Vector3::Dot(v, out) > 0.0f ? 1 : 0;
    }
    EXPECT_GT(loose, 0);
    EXPECT_GE(away * 4, loose * 3) << away << " of " << loose << " fly away";
}

// A tall piece falls forward when it breaks: the statue of the last house knocks down the
// chair in front of it, and the piece beside it, out of its fall, stands.
TEST(HouseSystemsTest, BrokenStatueFallsOnTheChairInFrontOfIt) {
    HouseWorld w;
    ASSERT_NE(w.Open(10), nullptr);
    w.rt.Step(1.0f / 60.0f);
    BreakableObject* statue = nullptr;
    for (BreakableObject* piece : engine::Object::FindObjectsOfType<BreakableObject>())
        if (piece->gameObject()->name().rfind("Statue", 0) == 0 &&
            Vector3::Distance(piece->transform()->position(), {6.0f, 0.0f, -8.0f}) < 0.1f)
            statue = piece;
    ASSERT_NE(statue, nullptr);
    const Vector3 front = statue->transform()->position() + statue->transform()->forward() * 2.0f;
    BreakableObject* chair = nullptr;
    std::vector<BreakableObject*> others;
    for (BreakableObject* piece : engine::Object::FindObjectsOfType<BreakableObject>()) {
        if (piece == statue || piece->IgnoreRecorder())
            continue;
        if (Vector3::Distance(piece->transform()->position(), front) < 0.1f)
            chair = piece;
        else
            others.push_back(piece);
    }
    ASSERT_NE(chair, nullptr);
    ASSERT_FALSE(chair->Stats()->IsDead());
    while (!statue->Stats()->IsDead())
        statue->Stats()->TakeDamage(AttackInfo(nullptr, 1.0f));
    w.rt.StepUntil([] { return false; }, 5);

    EXPECT_TRUE(chair->Stats()->IsDead());
    for (const BreakableObject* piece : others)
        EXPECT_FALSE(piece->Stats()->IsDead()) << piece->gameObject()->name();
}

// Next to the cupboard the bat player's breaker swings at it, though it counts for nothing.
// Its pieces stay on the breakables' layer; the camera's volume, which lies over the floor
// around the player, sweeps them up as he walks back over them (every other thing it meets),
// long before the cupboard's own clean-up would.
TEST(HouseSystemsTest, BatPlayerSwingsAtTheCupboardAndTheCameraSweepsUpItsPieces) {
    HouseWorld w;
    Level* level = w.Open(1);
    ASSERT_NE(level, nullptr);
    level->StartGame();
    engine::GameObject* cupboard = Named("Cupboard");
    ASSERT_NE(cupboard, nullptr);
    engine::GameObject* player = Player();
    const Vector3 beside =
        cupboard->transform()->position() + cupboard->transform()->forward() * 0.9f;
    player->transform()->SetPosition(beside);
    std::vector<engine::Ref<engine::Transform>> parts;
    for (const BreakAnimation* part : cupboard->GetComponentsInChildren<BreakAnimation>())
        for (const auto& p : part->GetFailParts())
            parts.push_back(p);
    ASSERT_FALSE(parts.empty());
    auto loose = [&] {
        int n = 0;
        for (const auto& p : parts)
            n += !p.isMissing() && !p->GetComponent<engine::Rigidbody>()->isKinematic() ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(w.rt.StepUntil([&] { return loose() >= 2; }, 60 * 3))
        << "the breaker never swung at the cupboard";
    const int before = loose();
    // Away to the far room and straight back, within a second.
    auto* body = player->GetComponent<engine::Rigidbody>();
    body->SetPosition(beside + Vector3(8, 0, 0));
    w.rt.StepUntil([] { return false; }, 10);
    body->SetPosition(beside);
    EXPECT_TRUE(w.rt.StepUntil([&] { return loose() < before; }, 60));
}

// A door that falls on the floor before a cupboard slides off along the wall, out of the way
// of the pieces still to fall and of the player walking up to it.
TEST(HouseSystemsTest, FallenCupboardPiecesSlideOffAlongTheWall) {
    for (const int index : {1, 6, 10}) {
        SCOPED_TRACE("house " + std::to_string(index));
        HouseWorld w;
        ASSERT_NE(w.Open(index), nullptr);
        engine::GameObject* sweep = Named("Debris sweep");
        ASSERT_NE(sweep, nullptr);
        Vector3 lo, hi;
        sweep->GetComponent<engine::Collider>()->GetBounds(lo, hi);
        const Vector3 centre = (lo + hi) * 0.5f;
        engine::GameObject* door = Named("door 1");
        ASSERT_NE(door, nullptr);
        door->transform()->SetParent(nullptr, true);
        door->transform()->SetPosition(centre);
        door->GetComponent<engine::Rigidbody>()->SetKinematic(false);
        ASSERT_TRUE(w.rt.StepUntil([&] { return door->transform()->position().x < lo.x; }, 60 * 4))
            << "the door lies where it fell";
        const float z = door->transform()->position().z;
        EXPECT_TRUE(z > lo.z && z < hi.z) << "it slid away from the wall, to z " << z;
    }
}

// The joystick player plays the farmhouse for a while (or to the win) and then wins it.
TEST(HouseSystemsTest, EntityHouseSwitchesRoomsStrikesOnlyInAttacksAndEndsOnACloseShot) {
    HouseWorld w;
    w.rt.GetOrAdd<engine::InputSystem>().Use<AutoplayBot>();
    Level* level = w.Open(5);
    ASSERT_NE(level, nullptr);
    w.rt.Step(1.0f / 60.0f);

    engine::GameObject* vision = Named("Vision");
    ASSERT_NE(vision, nullptr);
    const engine::Mesh* wedge = vision->GetComponent<engine::MeshFilter>()->sharedMesh();
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(wedge->vertexCount(), 132);

    // A lost try reloads the house: what is watched is looked up again then.
    std::vector<RoomContent*> rooms;
    engine::GameObject* strike = nullptr;
    engine::GameObject* trail = nullptr;
    engine::NavMeshSurface* surface = nullptr;
    auto bind = [&] {
        level = Level::CurrentLevel.get();
        rooms = engine::Object::FindObjectsOfType<RoomContent>();
        strike = Named("Strike");
        trail = Named("Trail");
        surface = engine::Object::FindObjectOfType<engine::NavMeshSurface>();
    };
    bind();
    ASSERT_GE(rooms.size(), 3u);
    ASSERT_NE(strike, nullptr);
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(surface, nullptr);

    std::map<const RoomContent*, int> switches;
    std::map<const RoomContent*, bool> was;
    int offWhileAway = 0;
    int onWhileIn = 0;
    bool struck = false, sheathed = false, trailed = false;
    const engine::NavMeshData* mesh = nullptr;
    int rebakes = 0;
    int standing = Standing();
    ASSERT_TRUE(w.rt.StepUntil(
        [&] {
            if (Level::CurrentLevel.get() != level) {
                if (Level::CurrentLevel.get() == nullptr)
                    return false;
                bind();
                mesh = nullptr;
                standing = Standing();
            }
            for (const RoomContent* room : rooms) {
                if (was.count(room) && was[room] != room->IsActivate())
                    ++switches[room];
                was[room] = room->IsActivate();
                for (const auto& item : room->Content()) {
                    const auto* breakable =
                        dynamic_cast<const Quillfence::Environment::Breakable*>(item.get());
                    if (breakable == nullptr)
                        continue;
                    // Switched on, it stands solid in the room; off, things pass through it.
                    const bool available =
                        !breakable->GetComponent<engine::Collider>()->isTrigger();
                    offWhileAway += !room->IsActivate() && !available ? 1 : 0;
                    onWhileIn += room->IsActivate() && available ? 1 : 0;
                }
            }
            struck = struck || strike->activeSelf();
            sheathed = sheathed || (struck && !strike->activeSelf());
            trailed = trailed || trail->GetComponent<engine::ParticleSystem>()->isPlaying();
            const int now = Standing();
            if (now < standing && mesh == nullptr)
                mesh = surface->navMeshData();
            else if (mesh != nullptr && surface->navMeshData() != mesh)
                ++rebakes, mesh = surface->navMeshData();
            standing = now;
            return level->HeroIsWin() || engine::Time::time() > kEntityPlay;
        },
        kFrames));
    int entered = 0;
    for (const auto& [room, count] : switches)
        entered += count > 0 ? 1 : 0;
    EXPECT_GE(entered, 2);
    EXPECT_GT(offWhileAway, 0);
    EXPECT_GT(onWhileIn, 0);
    EXPECT_TRUE(struck);
    EXPECT_TRUE(sheathed);
    EXPECT_TRUE(trailed);
    EXPECT_GT(rebakes, 0);
    int kicked = 0;
    for (const Enter* enter : engine::Object::FindObjectsOfType<Enter>())
        kicked += enter->IsEnter() ? 1 : 0;
    EXPECT_GT(kicked, 0);

    // What is left breaks at once; the stars come out around the player, and after the blend the
    // close shot is shown, while the player looks at the win screen.
    w.rt.GetOrAdd<engine::InputSystem>().Use<HandsOff>();
    ASSERT_FALSE(level->HeroIsLose());
    auto* attacker = Player()->GetComponent<PlayerBehaviour>();
    for (BreakableObject* piece : engine::Object::FindObjectsOfType<BreakableObject>())
        while (!piece->IgnoreRecorder() && !piece->Stats()->IsDead())
            piece->Stats()->TakeDamage(AttackInfo(attacker, 1.0f));
    ASSERT_TRUE(level->HeroIsWin());
    int stars = 0;
    w.rt.StepUntil(
        [&] {
            for (const engine::Transform* t :
                 Player()->GetComponentsInChildren<engine::Transform>())
                if (t->gameObject()->name() == "Stars")
                    stars =
                        std::max(stars, t->GetComponent<engine::ParticleSystem>()->particleCount());
            return false;
        },
        60 * 3);
    EXPECT_GT(stars, 0);
    // The neighbour no longer hunts once the house is won.
    const auto* neighbour = engine::Object::FindObjectOfType<NeighborPrototypeBehaviour>();
    ASSERT_NE(neighbour, nullptr);
    EXPECT_TRUE(neighbour->IsAILocked());
    engine::GameObject* close = Named("Close-up Camera");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->activeInHierarchy());
    const engine::VirtualCamera* live = w.rt.GetOrAdd<engine::CameraRig>().Live();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->gameObject()->name(), "Close view");
    EXPECT_LT(Vector3::Distance(close->transform()->position(), live->transform()->position()),
              0.01f);
}

// The state-machine neighbour: "!" and the alarm once he spots the player, "?" while he
// searches the place he lost him, nothing once he walks his round again.
TEST(HouseSystemsTest, EntityNeighbourShowsWhatHeIsUpTo) {
    HouseWorld w;
    Level* level = w.Open(5);
    ASSERT_NE(level, nullptr);
    level->StartGame();
    w.rt.Step(1.0f / 60.0f);
    engine::GameObject* neighbour = Named("Neighbour");
    engine::GameObject* player = Player();
    ASSERT_NE(neighbour, nullptr);
    engine::GameObject* alert = Named("Alert");
    engine::GameObject* search = Named("Search");
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(search, nullptr);
    const Vector3 home = player->transform()->position();
    ASSERT_TRUE(w.rt.StepUntil(
        [&] {
            // Keep standing two metres in front of him, out of his reach.
            const engine::Transform& n = *neighbour->transform();
            Place(*player, n.position() + n.forward() * 2.5f + Vector3(0, 1, 0));
            return alert->activeSelf();
        },
        60 * 5));
    EXPECT_FALSE(search->activeSelf());
    EXPECT_TRUE(Named("Alarm")->GetComponent<engine::AudioSource>()->isPlaying());
    Place(*player, home);
    ASSERT_TRUE(w.rt.StepUntil([&] { return search->activeSelf(); }, 60 * 5));
    EXPECT_FALSE(alert->activeSelf());
    ASSERT_TRUE(w.rt.StepUntil([&] { return !search->activeSelf(); }, 60 * 15));
    EXPECT_FALSE(alert->activeSelf());
    EXPECT_FALSE(level->IsGameEnded());
}

// The outline widths of the furniture that only a swing breaks (lamps, wall shelves), from the
// narrowest to the widest.
std::pair<float, float> SwingOnlyOutlines() {
    std::pair<float, float> range{std::numeric_limits<float>::max(), 0.0f};
    for (const auto* piece :
         engine::Object::FindObjectsOfType<Quillfence::Environment::Breakable>()) {
        const float width = piece->GetComponent<MyOutline>()->outlineWidth;
        range = {std::min(range.first, width), std::max(range.second, width)};
    }
    return range;
}

// Picking up the bat lights up the furniture only a swing breaks. Armed with it, a swing at a
// piece out of arm's reach sends a gust from the pool that breaks it.
TEST(HouseSystemsTest, ArmedEntityPlayerShootsAGustAtFurtherFurniture) {
    HouseWorld w;
    Level* level = w.Open(5);
    ASSERT_NE(level, nullptr);
    level->StartGame();
    w.rt.Step(1.0f / 60.0f);
    engine::GameObject* player = Player();
    engine::GameObject* pickup = engine::GameObject::Find("Bat pickup");
    ASSERT_NE(pickup, nullptr);
    ASSERT_FALSE(engine::Object::FindObjectsOfType<Quillfence::Environment::Breakable>().empty());
    EXPECT_EQ(SwingOnlyOutlines().second, 0.0f);
    Place(*player, pickup->transform()->position());
    ASSERT_TRUE(w.rt.StepUntil([&] { return Named("Bat")->activeInHierarchy(); }, 60));
    EXPECT_FALSE(Named("Fist")->activeSelf());
    w.rt.StepUntil([] { return false; }, 30);
    EXPECT_GT(SwingOnlyOutlines().first, 0.0f);
    float farthest = 0.0f;
    BreakableObject* vase = nullptr;
    for (BreakableObject* piece : engine::Object::FindObjectsOfType<BreakableObject>())
        if (piece->gameObject()->name() == "Vase")
            vase = piece;
    ASSERT_NE(vase, nullptr);
    // 2 m off the vase and facing it: beyond the strike, within the bat's reach.
    const Vector3 at = vase->transform()->position();
    const Vector3 from = at + Vector3(-2.0f, 1.0f, 0.0f);
    Place(*player, from);
    player->transform()->SetRotation(engine::Quaternion::LookRotation({1.0f, 0.0f, 0.0f}));
    const float health = vase->Stats()->CurrentHealth();
    const bool hit = w.rt.StepUntil(
        [&] {
            for (const auto* shot :
                 engine::Object::FindObjectsOfType<New_Logic::Weapon::Projectile>())
                if (shot->gameObject()->activeInHierarchy())
                    farthest = std::max(farthest, shot->transform()->position().x - from.x);
            return vase->Stats()->CurrentHealth() < health;
        },
        60 * 4);
    EXPECT_TRUE(hit);
    // It left the muzzle, 1.35 m ahead of him, and flew on to the vase.
    EXPECT_GT(farthest, 1.5f);
}

}  // namespace
