// The feel of moving through the shipped houses, played through the pointer: a walk into a
// wall slides along it, a run up the stairs beside the rail does not stick, and the bot's play
// of each house sends no debris out of it and no bullet through a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/BuildList.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerSource.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/camera/PlayerCamera.h"
#include "game/level/Level.h"
#include "game/player/BaseballBat.h"
#include "game/player/Bullet.h"
#include "game/player/FurnitureShooter.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerMoverInput.h"
#include "tests/integration/levels/HouseWorld.h"

using engine::Vector2;
using engine::Vector3;
using Quillfence::GameMeta::Level;

namespace {

using namespace housekit;

// Layer of the house's walls and other solid pieces.
constexpr int kSolidLayer = 7;

// Moves the player as a teleport would: his body, or his controller switched off meanwhile.
void Place(engine::GameObject& player, const Vector3& at) {
    if (auto* body = player.GetComponent<engine::Rigidbody>()) {
        body->SetPosition(at);
        return;
    }
    auto* controller = player.GetComponent<engine::CharacterController>();
    controller->SetEnabled(false);
    player.transform()->SetPosition(at);
    controller->SetEnabled(true);
}

// Holds a drag toward a world direction on the floor, as a finger would.
class HoldDrag : public engine::PointerSource {
public:
    static inline Vector3 direction;

    engine::PointerSample Sample() override {
        const Vector2 anchor(270.0f, 300.0f);
        if (direction.sqrMagnitude() == 0.0f) {
            pressed_ = false;
            return {false, anchor};
        }
        Vector2 right, up;
        ScreenAxes(right, up);
        const Vector2 screen(direction.x * right.x + direction.z * right.y,
                             direction.x * up.x + direction.z * up.y);
        const bool was = pressed_;
        pressed_ = true;
        return {true, was ? anchor + screen.normalized() * AutoplayBot::kDragLength : anchor};
    }

private:
    // The floor's directions of the screen's right and up: the level line's camera turns the
    // drag by its heading, the entity line's joystick by the main camera's, if any.
    static void ScreenAxes(Vector2& right, Vector2& up) {
        if (auto* camera =
                engine::Object::FindObjectOfType<Quillfence::PlayerBehaviour::PlayerCamera>()) {
            right = camera->ToWorldDirection({1.0f, 0.0f});
            up = camera->ToWorldDirection({0.0f, 1.0f});
            return;
        }
        const engine::Camera* camera = engine::Camera::main();
        const float yaw = camera != nullptr ? camera->transform()->eulerAngles().y : 0.0f;
        const engine::Quaternion heading = engine::Quaternion::Euler(0.0f, yaw, 0.0f);
        const Vector3 r = heading * Vector3(1, 0, 0);
        const Vector3 u = heading * Vector3(0, 0, 1);
        right = Vector2(r.x, r.z);
        up = Vector2(u.x, u.z);
    }

    bool pressed_ = false;
};

// The house world whose pointer is the held drag.
class DragWorld : public HouseWorld {
public:
    DragWorld() { rt.GetOrAdd<engine::InputSystem>().Use<HoldDrag>(); }
};

// A walk of a row: named, from where, dragged which way.
struct DragRow {
    const char* name;
    Vector3 start;
    Vector3 drag;
};

// Walks the level's player from `start` along `drag` for `seconds` and returns where he ends.
Vector3 Walk(DragWorld& w, const Vector3& start, const Vector3& drag, float seconds) {
    engine::GameObject* player = Player();
    EXPECT_NE(player, nullptr);
    if (player == nullptr)
        return start;
    HoldDrag::direction = Vector3::zero;
    w.rt.StepFrames(2);
    Place(*player, start);
    w.rt.StepFrames(10);
    HoldDrag::direction = drag.normalized();
    w.rt.StepFrames(static_cast<int>(seconds * 60.0f));
    HoldDrag::direction = Vector3::zero;
    return player->transform()->position();
}

// Each row walks for two seconds: first along the wall, a little off it, to learn the player's
// pace there, then at 72 degrees into the wall. A player who slides keeps a good part of his
// pace along the wall; one held by its grip, or snagged on what stands by it, keeps almost none.
// The wall holds him either way.
TEST(HousePhysicsTest, WalkingDiagonallyIntoAWallSlidesAlongIt) {
    struct Row {
        int level;
        Vector3 start;
        Vector3 along;  // along the wall
        Vector3 into;   // toward the wall
        float wall;     // where the wall's face is along `into`
    };
    const Row rows[] = {
        {1, {1.5f, 0.0f, -0.8f}, {1, 0, 0}, {0, 0, 1}, -0.1f},    // outer wall, first room
        {1, {0.8f, 0.0f, -6.0f}, {0, 0, 1}, {-1, 0, 0}, -0.1f},   // side wall, first room
        {2, {2.5f, 0.0f, -13.2f}, {1, 0, 0}, {0, 0, -1}, 13.9f},  // back wall, first room
        {5, {11.5f, 1.0f, -9.3f}, {1, 0, 0}, {0, 0, -1}, 9.9f},   // hall's south wall, joystick
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        DragWorld w;
        ASSERT_NE(w.Open(r.level), nullptr);
        const Vector3 start = r.start - r.into * 0.6f;
        const float free = Vector3::Dot(Walk(w, start, r.along, 2.0f) - start, r.along);
        ASSERT_GT(free, 2.0f) << "the player does not walk";
        const Vector3 end = Walk(w, r.start, r.along + r.into * 3.0f, 2.0f);
        const float slid = Vector3::Dot(end - r.start, r.along);
        EXPECT_GT(slid, 0.35f * free) << "free " << free;
        EXPECT_LT(Vector3::Dot(end, r.into), r.wall - 0.3f);
    }
}

// Up the second house's stairs: from the floor in front (over the bottom step), straight, along
// the wall beside them or drifting toward it, and from a stride up the ramp drifting toward the
// wall or the rail as a thumb does, or hard into the wall. The player reaches the upper floor
// each time instead of sticking at the foot, wedging by the wall, or stepping off the side.
TEST(HousePhysicsTest, ARunUpTheStairsAlongTheRailDoesNotStick) {
    // The ramp is 2 m wide over x 0.1..2.1, against the west wall's face, and rises 0.4 m a
    // metre from z = -12.5.
    const DragRow rows[] = {
        {"from the floor", {1.1f, 0.0f, -13.3f}, {0, 0, 1}},
        {"from the floor drifting toward the wall", {0.8f, 0.0f, -13.3f}, {-0.5f, 0, 1}},
        {"from the floor along the wall", {0.45f, 0.0f, -13.3f}, {0, 0, 1}},
        {"toward the wall", {0.6f, 0.65f, -11.0f}, {-0.3f, 0, 1}},
        {"toward the right rail", {1.7f, 0.65f, -11.0f}, {0.3f, 0, 1}},
        {"along the wall", {0.46f, 0.65f, -11.0f}, {0, 0, 1}},
        {"hard into the wall", {1.1f, 0.65f, -11.0f}, {-1, 0, 1}},
    };
    for (const DragRow& r : rows) {
        SCOPED_TRACE(r.name);
        DragWorld w;
        ASSERT_NE(w.Open(2), nullptr);
        const Vector3 end = Walk(w, r.start, r.drag, 4.0f);
        EXPECT_GT(end.y, 2.0f);
    }
}

// A touch steers from where it went down at any frame rate. At 144 frames a second most frames
// run no physics step; a touch that went down on one of them was measured from where the last
// one let go, and a second drag up the second house's stairs, made like the first, stood the
// player at their foot.
TEST(HousePhysicsTest, ASecondDragUpTheStairsClimbsThemAtAHighFrameRate) {
    constexpr float kFrame = 1.0f / 144.0f;
    HouseWorld w;
    auto& pointer = w.rt.GetOrAdd<engine::InputSystem>().Use<engine::ScriptedPointer>();
    ASSERT_NE(w.Open(2), nullptr);
    const auto* camera =
        engine::Object::FindObjectOfType<Quillfence::PlayerBehaviour::PlayerCamera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NEAR(camera->ToWorldDirection({0.0f, 1.0f}).y, 1.0f, 1e-3f) << "screen up is not +z";
    engine::GameObject* player = Player();
    ASSERT_NE(player, nullptr);
    w.rt.StepFrames(2, kFrame);
    Place(*player, {1.1f, 0.0f, -13.3f});
    w.rt.StepFrames(10, kFrame);
    const Vector2 down(270.0f, 300.0f);
    const Vector2 up = down + Vector2(0.0f, 100.0f);
    for (int drag = 0; drag < 2; ++drag) {
        // The press lands on the frame after a physics step, which runs none.
        const float stepped = engine::Time::fixedTime();
        while (engine::Time::fixedTime() == stepped)
            w.rt.Step(kFrame);
        pointer.Press(pointer.nextFrame(), down);
        w.rt.Step(kFrame);
        pointer.MoveTo(pointer.nextFrame(), up);
        w.rt.StepFrames(drag == 0 ? 20 : 4 * 144, kFrame);
        pointer.Release(pointer.nextFrame());
        w.rt.StepFrames(30, kFrame);
    }
    EXPECT_GT(player->transform()->position().y, 2.0f);
}

// The drawn bat in the player's hand: the bat player's, or the joystick player's once picked up.
engine::GameObject* Bat(const engine::GameObject& player) {
    for (auto* renderer : player.GetComponentsInChildren<engine::MeshRenderer>(true))
        if (renderer->gameObject()->name() == "Bat" && renderer->gameObject()->CompareTag("Weapon"))
            return renderer->gameObject();
    return nullptr;
}

// Whether a corner of the drawn bat shows past a wall's far face, where a player would see it
// on the other side: the line from the player's axis to it crosses a wall and ends beyond it.
std::string BatPastAWall(const engine::Transform& player, const engine::GameObject& bat) {
    const auto* renderer = bat.GetComponent<engine::MeshRenderer>();
    if (!bat.activeInHierarchy() || renderer == nullptr || !renderer->enabled())
        return {};
    for (int c = 0; c < 8; ++c) {
        const Vector3 tip = bat.transform()->TransformPoint(
            {c & 1 ? 0.04f : -0.04f, c & 2 ? 0.04f : -0.04f, c & 4 ? 0.45f : -0.45f});
        const Vector3 from(player.position().x, tip.y, player.position().z);
        engine::RaycastHit hit;
        if (!engine::Physics::Linecast(from, tip, hit, 1 << kSolidLayer,
                                       engine::QueryTriggerInteraction::Ignore) ||
            !hit.collider->CompareTag("Wall"))
            continue;
        Vector3 lo, hi;
        hit.collider->GetBounds(lo, hi);
        // Within the wall's thickness the wall hides it.
        if (tip.x < lo.x || tip.x > hi.x || tip.z < lo.z || tip.z > hi.z)
            return "(" + std::to_string(tip.x) + ", " + std::to_string(tip.y) + ", " +
                   std::to_string(tip.z) + ") past " + hit.collider->gameObject()->name();
    }
    return {};
}

// The player walks at a piece of furniture standing in a corner and swings at it where he
// stops, against the walls: his bat never shows on their far side, and it shows while it swings
// clear of them. The joystick player of the fifth house first picks the bat up where it lies.
TEST(HousePhysicsTest, TheSwingingBatNeverShowsThroughAWall) {
    struct Row {
        const char* name;
        int level;
        Vector3 start;
        Vector3 drag;
    };
    // In the first house chairs stand in the corners at (1, -1), (6, -1), (8, -6) and (16, -6);
    // in the fifth a toilet at (1, -11), a vase at (5, -13) and a chair at (10, -1).
    const Row rows[] = {
        {"back left corner", 1, {2.5f, 0.0f, -2.5f}, {-1, 0, 1}},
        {"back corner by the partition", 1, {4.5f, 0.0f, -2.5f}, {1, 0, 1}},
        {"front corner by the partition", 1, {9.5f, 0.0f, -4.5f}, {-1, 0, -1}},
        {"front right corner", 1, {14.5f, 0.0f, -4.5f}, {1, 0, -1}},
        {"joystick, bathroom's back corner", 5, {2.5f, 1.0f, -12.0f}, {-1, 0, 1}},
        {"joystick, bathroom's front corner", 5, {3.5f, 1.0f, -12.0f}, {1, 0, -1}},
        {"joystick, kitchen's corner by the partition", 5, {8.5f, 1.0f, -2.5f}, {1, 0, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DragWorld w;
        ASSERT_NE(w.Open(r.level), nullptr);
        engine::GameObject* player = Player();
        ASSERT_NE(player, nullptr);
        const engine::GameObject* bat = Bat(*player);
        ASSERT_NE(bat, nullptr);
        HoldDrag::direction = Vector3::zero;
        w.rt.StepFrames(2);
        if (player->GetComponent<PlayerBehaviour>() != nullptr) {
            engine::GameObject* pickup = engine::GameObject::FindWithTag("Reward");
            ASSERT_NE(pickup, nullptr);
            Place(*player, pickup->transform()->position());
            w.rt.StepFrames(10);
            ASSERT_TRUE(bat->activeInHierarchy()) << "the bat is not picked up";
        }
        Place(*player, r.start);
        w.rt.StepFrames(10);
        HoldDrag::direction = r.drag.normalized();
        int shown = 0;
        std::string fault;
        for (int frame = 0; frame < 4 * 60 && fault.empty(); ++frame) {
            if (frame == 90)
                HoldDrag::direction = Vector3::zero;
            w.rt.StepFrames(1);
            fault = BatPastAWall(*player->transform(), *bat);
            const auto* renderer = bat->GetComponent<engine::MeshRenderer>();
            shown += bat->activeInHierarchy() && renderer->enabled();
        }
        EXPECT_EQ(fault, "");
        EXPECT_GT(shown, 10);
    }
}

// Follows the house being played for a watch of each frame.
class HouseWatch {
protected:
    // The level being played, or null; `fresh` when it started since the last frame.
    Level* Follow(bool& fresh) {
        Level* level = Level::CurrentLevel.get();
        fresh = level != nullptr && level != level_;
        if (fresh) {
            level_ = level;
            house_ = engine::SceneManager::GetActiveScene().name();
        }
        return level;
    }

    // The name of the house's scene.
    std::string house_;

private:
    const Level* level_ = nullptr;
};

// Watches for shots that cross a wall between two frames; with `rifle` it swaps the rifle in a
// second into each try, as when its tile was chosen.
class ShotWatch : HouseWatch {
public:
    explicit ShotWatch(bool rifle) : rifle_(rifle) {}

    void Frame(int frame) {
        bool fresh = false;
        Level* level = Follow(fresh);
        if (level == nullptr)
            return;
        if (fresh) {
            bullets_.clear();
            start_ = frame;
        }
        if (rifle_ && frame == start_ + 60)
            level->ChangePlayer();
        std::unordered_map<uint64_t, Vector3> now;
        for (const Bullet* b : engine::Object::FindObjectsOfType<Bullet>()) {
            const Vector3 at = b->transform()->position();
            now[b->instanceId()] = at;
            ++bulletFrames;
            const auto was = bullets_.find(b->instanceId());
            engine::RaycastHit hit;
            if (was != bullets_.end() &&
                engine::Physics::Linecast(was->second, at, hit, 1 << kSolidLayer,
                                          engine::QueryTriggerInteraction::Ignore) &&
                hit.collider && hit.collider->CompareTag("Wall") && faults.size() < 40)
                faults.push_back(house_ + ": a shot crossed " + hit.collider->gameObject()->name() +
                                 " at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                                 ", " + std::to_string(at.z) + ")");
        }
        bullets_ = std::move(now);
    }

    std::vector<std::string> faults;
    /// Shots seen in flight, summed over frames.
    long bulletFrames = 0;

private:
    bool rifle_;
    int start_ = 0;
    std::unordered_map<uint64_t, Vector3> bullets_;
};

// Watches the loose pieces of broken furniture: one seen beyond the house's outer walls, or
// below its ground floor, flew through a wall or over it, and lands (or shrinks away) on the
// lawn.
class DebrisWatch : HouseWatch {
public:
    void Frame() {
        bool fresh = false;
        if (Follow(fresh) == nullptr)
            return;
        if (fresh)
            Enclose();
        for (engine::Rigidbody* body : engine::Object::FindObjectsOfType<engine::Rigidbody>()) {
            engine::GameObject* piece = body->gameObject();
            // Pieces fly on the default layer; characters and bullets are none of them.
            if (body->isKinematic() || piece->layer() != 0 ||
                piece->GetComponent<Bullet>() != nullptr)
                continue;
            const Vector3 at = body->position();
            const bool outside =
                at.x < min_.x || at.x > max_.x || at.z < min_.z || at.z > max_.z || at.y < -0.5f;
            if (outside && seen_.insert(body->instanceId()).second)
                faults.push_back(house_ + ": " + piece->name() + " flew out to (" +
                                 std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                                 std::to_string(at.z) + ")");
        }
    }

    std::vector<std::string> faults;

private:
    // The outer faces of the house's walls.
    void Enclose() {
        min_ = Vector3(1e9f, 1e9f, 1e9f);
        max_ = -min_;
        for (engine::Collider* c : engine::Object::FindObjectsOfType<engine::Collider>()) {
            if (c->gameObject()->layer() != kSolidLayer || !c->gameObject()->CompareTag("Wall"))
                continue;
            Vector3 lo, hi;
            c->GetBounds(lo, hi);
            min_ = Vector3::Min(min_, lo);
            max_ = Vector3::Max(max_, hi);
        }
    }

    Vector3 min_, max_;
    std::set<uint64_t> seen_;
};

// The bot plays each house to its win, once with the bat and once with the rifle: no piece
// of what it breaks leaves the house, and every shot ends at the wall it meets (0.05 m spheres
// at 25 m/s cross 0.5 m a step, walls are 0.2 m thick). Light pieces thrown up by a hit by a
// wall rose over it before they weighed 2 kg at least.
class HouseDebrisTest : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(HouseDebrisTest, TheBotsPlaySendsNoDebrisOutOfTheHouseAndNoShotThroughAWall) {
    const auto [index, rifle] = GetParam();
    HouseWorld w;
    // Nobody sees the frames.
    w.rt.GetOrAdd<engine::RenderSystem>().SetDrawing(false);
    w.rt.GetOrAdd<engine::InputSystem>().Use<AutoplayBot>();
    ASSERT_NE(w.Open(index), nullptr);
    if (rifle) {
        ASSERT_NE(engine::Object::FindObjectOfType<FurnitureShooter>(true), nullptr)
            << "house " << index << " has lost its rifle";
    }
    ShotWatch shots(rifle);
    DebrisWatch debris;
    Level* level = Level::CurrentLevel.get();
    const std::string house = engine::SceneManager::GetActiveScene().name();
    int frame = 0;
    // Three tries at most, then the pieces of the last hit settle.
    int settle = 0;
    for (; frame < 3 * static_cast<int>(AutoplayBot::kAttemptLimit) * 60 && settle < 180; ++frame) {
        w.rt.Step(1.0f / 60.0f);
        shots.Frame(frame);
        debris.Frame();
        level = Level::CurrentLevel.get();
        if (settle > 0 || (level != nullptr && level->HeroIsWin()))
            ++settle;
    }
    EXPECT_EQ(settle, 180) << house << " is not won";
    for (const std::string& fault : shots.faults)
        ADD_FAILURE() << fault;
    for (const std::string& fault : debris.faults)
        ADD_FAILURE() << fault;
    if (rifle) {
        EXPECT_GT(shots.bulletFrames, 0);
    }
}

// Every house with the bat; the rifle everywhere but the entity line's houses (5 and 9).
std::vector<std::tuple<int, bool>> DebrisRows() {
    std::vector<std::tuple<int, bool>> rows;
    for (int house = 1; house <= kLevels; ++house) {
        rows.emplace_back(house, false);
        if (house != 5 && house != 9)
            rows.emplace_back(house, true);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(TenHouses, HouseDebrisTest, testing::ValuesIn(DebrisRows()),
                         [](const auto& row) {
                             return "House" + std::to_string(std::get<0>(row.param)) +
                                    (std::get<1>(row.param) ? "Rifle" : "Bat");
                         });

// Where the wall beside its post has no room for it, as by the fifth house's double door into
// the second room, the open leaf stands out into the room: walking at it stops the player
// instead of letting him through it.
TEST(HousePhysicsTest, TheOpenDoorLeafStopsThePlayer) {
    DragWorld w;
    ASSERT_NE(w.Open(5), nullptr);
    // The leaf runs from the hinge at (11.55, -7.05) to (11.55, -6.15), 0.45 m off the wall.
    const Vector3 end = Walk(w, {12.6f, 1.0f, -6.6f}, {-1, 0, 0}, 1.5f);
    EXPECT_GT(end.x, 11.8f);
}

// An open door leaf lies flat against the wall beside its post: the joystick player sliding
// along the fifth house's first room at 72 degrees into its south wall goes past where the leaf
// of the doorway to the hall, standing out into the room from its west post, held him fast.
TEST(HousePhysicsTest, AnOpenDoorLeafLetsAPlayerSlideAlongTheWall) {
    DragWorld w;
    ASSERT_NE(w.Open(5), nullptr);
    // His controller stands a metre above his feet. The post stands at x = 3.5.
    const Vector3 end = Walk(w, {2.0f, 1.0f, -6.5f}, {1, 0, -3}, 1.5f);
    EXPECT_GT(end.x, 3.6f);
}

// What is drawn over the point (x, z) of the floor between a walker's knee and chest (a rug
// lies lower, a picture hangs higher), and the union of its bounds.
std::vector<engine::MeshRenderer*> DrawnAt(float x, float z, const engine::GameObject& walker,
                                           Vector3& lo, Vector3& hi) {
    lo = Vector3(1e9f, 1e9f, 1e9f);
    hi = -lo;
    std::vector<engine::MeshRenderer*> found;
    for (engine::MeshRenderer* m : engine::Object::FindObjectsOfType<engine::MeshRenderer>()) {
        if (!m->enabled() || m->transform()->IsChildOf(*walker.transform()))
            continue;
        const Vector3 a = m->bounds().min(), b = m->bounds().max();
        if (x < a.x || x > b.x || z < a.z || z > b.z || b.y < 0.3f || a.y > 1.0f)
            continue;
        lo = Vector3::Min(lo, a);
        hi = Vector3::Max(hi, b);
        found.push_back(m);
    }
    return found;
}

struct FurnitureWalk {
    float deepest = -1e9f;       // how far past the piece's near face his axis got
    float deepestWhole = -1e9f;  // the same while the piece stood whole
};

// The level line's player (the rifle player with `rifle`) walks straight along `drag` for three
// seconds at what is drawn at `cell` of a house, from two metres off its near face. The piece
// stands whole while all it draws there is shown and none of the colliders within it has given
// way.
void WalkAtFurniture(int house, bool rifle, const Vector3& cell, const Vector3& drag,
                     FurnitureWalk& walk) {
    HouseWorld w;
    w.rt.GetOrAdd<engine::InputSystem>().Use<HoldDrag>();
    Level* level = w.Open(house);
    ASSERT_NE(level, nullptr);
    if (rifle)
        level->ChangePlayer();
    HoldDrag::direction = Vector3::zero;
    w.rt.StepFrames(2);
    engine::GameObject* player = Player();
    ASSERT_NE(player, nullptr);
    Vector3 lo, hi;
    // Held weakly: broken pieces shrink away and go.
    std::vector<engine::Ref<engine::MeshRenderer>> drawn;
    for (engine::MeshRenderer* m : DrawnAt(cell.x, cell.z, *player, lo, hi))
        drawn.emplace_back(m);
    ASSERT_FALSE(drawn.empty()) << "nothing stands there";
    // The colliders that stand within it (not the walls round it, nor the floor).
    std::vector<engine::Ref<engine::Collider>> colliders;
    for (engine::Collider* c : engine::Object::FindObjectsOfType<engine::Collider>()) {
        Vector3 a, b;
        c->GetBounds(a, b);
        if (!c->isTrigger() && !c->CompareTag("Wall") && !c->CompareTag("Flor") &&
            !c->transform()->IsChildOf(*player->transform()) && a.x < hi.x && b.x > lo.x &&
            a.z < hi.z && b.z > lo.z && b.y > 0.3f && a.y < 1.0f)
            colliders.emplace_back(c);
    }
    const Vector3 mid = (lo + hi) * 0.5f;
    const float reach =
        std::fabs(drag.x) * (hi.x - lo.x) * 0.5f + std::fabs(drag.z) * (hi.z - lo.z) * 0.5f;
    const Vector3 face(mid.x - drag.x * reach, 0.0f, mid.z - drag.z * reach);
    Place(*player, face - drag * 2.0f);
    w.rt.StepFrames(10);
    HoldDrag::direction = drag;
    for (int frame = 0; frame < 3 * 60; ++frame) {
        w.rt.StepFrames(1);
        const float depth = Vector3::Dot(player->transform()->position() - face, drag);
        walk.deepest = std::max(walk.deepest, depth);
        const bool shown = std::all_of(drawn.begin(), drawn.end(), [](const auto& m) {
            return m && m->enabled() && m->gameObject()->activeInHierarchy();
        });
        const bool solid = std::all_of(colliders.begin(), colliders.end(), [](const auto& c) {
            return c && c->enabled() && !c->isTrigger() && c->gameObject()->activeInHierarchy();
        });
        if (shown && solid)
            walk.deepestWhole = std::max(walk.deepestWhole, depth);
    }
    HoldDrag::direction = Vector3::zero;
}

// Each character of the level line walks straight at each kind of furniture standing on a
// house's floor and keeps pushing: while the piece stands whole it stops him at its face (his
// body is 0.35 m round). Once a part of it is broken or knocked open, its debris may let him
// through.
TEST(HousePhysicsTest, FurnitureStopsTheCharactersWalkingIntoIt) {
    struct Row {
        const char* piece;
        int level;
        Vector3 cell;  // a point of the floor under the piece
        Vector3 drag;  // from the free floor toward it
    };
    const Row pieces[] = {
        {"dining table", 1, {12, 0, -4}, {1, 0, 0}},
        {"dining table from its end", 7, {17, 0, -14}, {-1, 0, 0}},
        {"sofa", 1, {14, 0, -6}, {0, 0, -1}},
        {"cupboard from its side", 1, {5, 0, -0.35f}, {1, 0, 0}},
        {"cupboard from its front", 1, {5, 0, -0.57f}, {0, 0, 1}},
        {"bed", 3, {1, 0, -10}, {-1, 0, 0}},
        {"armchair", 3, {19, 0, -10}, {1, 0, 0}},
        {"wardrobe", 7, {18, 0, -0.5f}, {0, 0, 1}},
        {"potted plant", 1, {16, 0, -4}, {1, 0, 0}},
        {"floor lamp", 1, {10, 0, -6}, {0, 0, -1}},
    };
    for (const bool rifle : {false, true}) {
        for (const Row& r : pieces) {
            SCOPED_TRACE(std::string(rifle ? "rifle player, " : "bat player, ") + r.piece);
            FurnitureWalk walk;
            WalkAtFurniture(r.level, rifle, r.cell, r.drag, walk);
            EXPECT_GT(walk.deepest, -0.6f) << "he never reached the piece";
            EXPECT_LT(walk.deepestWhole, -0.25f) << "he walked into it";
        }
    }
}

}  // namespace
