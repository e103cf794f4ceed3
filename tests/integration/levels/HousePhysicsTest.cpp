// The feel of moving through the shipped houses, played through the pointer: a walk into a
// wall slides along it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/BuildList.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/camera/PlayerCamera.h"
#include "game/level/Level.h"
#include "game/player/PlayerMoverInput.h"

namespace fs = std::filesystem;
using engine::Vector2;
using engine::Vector3;
using Quillfence::GameMeta::Level;

namespace {

const fs::path& Assets() {
    static const fs::path assets = fs::path(HS_SOURCE_DIR) / "assets";
    return assets;
}

// A headless game over the shipped content.
class HouseWorld {
public:
    HouseWorld() {
        engine::SceneManager::SetBuildList(BuildList::Load(Assets() / "build_list.json"));
        engine::AssetDatabase::SetDefaultRoot(Assets());
        engine::AssetDatabase::InstallSceneLoader();
    }
    ~HouseWorld() { engine::SceneManager::SetSceneLoader({}); }

    Level* Open(int index) {
        engine::SceneManager::LoadScene(index);
        rt.StepUntil(
            [&] {
                return Level::CurrentLevel != nullptr &&
                       engine::SceneManager::GetActiveScene().buildIndex() == index;
            },
            10);
        return Level::CurrentLevel.get();
    }

    engine::Runtime rt;
    engine::ScopedPlayerStore store;
};

engine::GameObject* Player() {
    auto* input = engine::Object::FindObjectOfType<Quillfence::PlayerBehaviour::PlayerMoverInput>();
    return input != nullptr ? input->gameObject() : nullptr;
}

// Holds a drag toward a world direction on the floor, as a finger would.
class HoldDrag : public engine::PointerSource {
public:
    static inline Vector3 direction;

    engine::PointerSample Sample() override {
        const Vector2 anchor(270.0f, 480.0f);
        auto* camera =
            engine::Object::FindObjectOfType<Quillfence::PlayerBehaviour::PlayerCamera>();
        if (camera == nullptr || direction.sqrMagnitude() == 0.0f) {
            pressed_ = false;
            return {false, anchor};
        }
        const Vector2 right = camera->ToWorldDirection({1.0f, 0.0f});
        const Vector2 up = camera->ToWorldDirection({0.0f, 1.0f});
        const Vector2 screen(direction.x * right.x + direction.z * right.y,
                             direction.x * up.x + direction.z * up.y);
        const bool was = pressed_;
        pressed_ = true;
        return {true, was ? anchor + screen.normalized() * AutoplayBot::kDragLength : anchor};
    }

private:
    bool pressed_ = false;
};

// Walks the level's player from `start` along `drag` for `seconds` and returns where he ends.
Vector3 Walk(HouseWorld& w, const Vector3& start, const Vector3& drag, float seconds) {
    engine::GameObject* player = Player();
    EXPECT_NE(player, nullptr);
    if (player == nullptr)
        return start;
    HoldDrag::direction = Vector3::zero;
    w.rt.StepFrames(2);
    player->GetComponent<engine::Rigidbody>()->SetPosition(start);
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
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        HouseWorld w;
        w.rt.GetOrAdd<engine::InputSystem>().Use<HoldDrag>();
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

}  // namespace
