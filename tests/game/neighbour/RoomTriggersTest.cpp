/*
 * Drives the Enter and Outer volumes through real physics steps instead of calling their handlers.
 * One helper builds the trigger box, the other a tagged kinematic ball, and results are read from
 * an audio source or from body velocities. The Enter case needs a level world because its clip
 * comes from the SoundList; the Outer case runs on a bare runtime.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/SoundList.h"
#include "game/neighbour/Enter.h"
#include "game/neighbour/Outer.h"
#include "tests/game/level/LevelWorld.h"

using hs_test::LevelWorld;
using hs_test::RefTo;
using hs_test::SetField;

namespace {

// A trigger box at the origin and a kinematic ball that walks through it.
engine::GameObject* Volume(const engine::Vector3& size) {
    engine::GameObject* go = engine::GameObject::Create("Volume");
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(true);
    return go;
}

engine::GameObject* Walker(const char* tag, const engine::Vector3& at) {
    engine::GameObject* go = engine::GameObject::Create("Walker");
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    go->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    return go;
}

TEST(EnterTest, KicksOnceForThePlayerOnly) {
    LevelWorld world;
    world.Open(1);
    engine::SampleBuffer samples;
    samples.frequency = 8000;
    // Ten seconds at 8000 samples a second, so a kick that has started is still playing when
    // isPlaying is read three frames later.
    samples.samples.assign(8000 * 10, 0.1f);
    const std::unique_ptr<engine::AudioClip> kick =
        engine::AudioClip::Create("kick", std::move(samples));
    engine::Object::FindObjectOfType<SoundList>()->NeighborKick = kick.get();

    engine::GameObject* volume = Volume({2, 2, 2});
    // Kept inactive until _audioSource is set, so Enter has its source when it comes alive. After
    // that the clip is the kick and the loop turned on below is off again.
    volume->SetActive(false);
    auto* enter = volume->AddComponent<Enter>();
    auto* source = volume->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(true);
    SetField(enter, "_audioSource", RefTo(source));
    volume->SetActive(true);
    world.rt.Step(LevelWorld::kDt);
    EXPECT_EQ(source->clip(), kick.get());
    EXPECT_FALSE(source->loop());

    // All rows share one Enter, so their order matters: the third uses up the single kick and the
    // fourth shows that a second player stays silent.
    struct Pass {
        const char* tag;
        bool plays;
    };
    // A hidden player carries the invisible zone's tag and is not noticed.
    const Pass passes[] = {
        {"InvisibleZone", false}, {"Untagged", false}, {"Player", true}, {"Player", false}};
    for (const Pass& p : passes) {
        source->Stop();
        engine::GameObject* walker = Walker(p.tag, {0, 0, -5});
        // The box spans z -1 to 1, so a step at z -5 makes the next move a true entry.
        world.rt.Step(LevelWorld::kDt);
        walker->transform()->SetPosition({0, 0, 0});
        world.rt.StepFrames(3, LevelWorld::kDt);
        EXPECT_EQ(source->isPlaying(), p.plays) << p.tag;
        engine::Object::DestroyImmediate(walker);
        world.rt.Step(LevelWorld::kDt);
    }
    EXPECT_TRUE(enter->IsEnter());
}

TEST(OuterTest, PushesBreakablesTowardMinusXWhileTheyStayInside) {
    engine::Runtime rt;
    Volume({4, 4, 4})->AddComponent<Outer>();
    auto piece = [](int layer, float z) {
        engine::GameObject* go = engine::GameObject::Create("Piece");
        go->SetLayer(layer);
        go->transform()->SetPosition({0, 0, z});
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        return body;
    };
    engine::Rigidbody* breakable = piece(Outer::BREAkABLE_LAYER, 0.5f);
    engine::Rigidbody* other = piece(0, -0.5f);
    // Gravity is off, so after 0.2 s the speed along x comes from the volume alone.
    rt.StepFrames(10, 0.02f);
    EXPECT_LT(breakable->velocity().x, -0.5f);
    EXPECT_NEAR(breakable->velocity().y, 0.0f, 1e-4f);
    EXPECT_EQ(other->velocity(), engine::Vector3::zero);
    // Out of the volume the push ends: the speed it has stays.
    ASSERT_TRUE(rt.StepUntil([&] { return breakable->position().x < -2.5f; }, 200, 0.02f));
    // The box ends at x -2 and the ball's radius is 0.2, so contact ends near -2.2. Two more
    // frames past -2.5 let the exit settle before the speed is sampled.
    rt.StepFrames(2, 0.02f);
    const float leaving = breakable->velocity().x;
    rt.StepFrames(20, 0.02f);
    EXPECT_NEAR(breakable->velocity().x, leaving, 1e-3f);
}

}  // namespace
