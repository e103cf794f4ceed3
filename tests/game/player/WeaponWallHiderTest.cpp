/*
 * Checks that a weapon's renderer goes off while a wall cuts the weapon off from its wielder and
 * comes back when the way is clear. HiderWorld builds a wall, a wielder and a weapon in a bare
 * runtime, and the tests move one of them, run frames and read the renderer. The second test also
 * switches the renderer and the hider by hand to see that the state is restored.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/level/GameLayers.h"
#include "game/player/WeaponWallHider.h"
#include "tests/game/DesignerFields.h"

using hs_test::RefTo;
using hs_test::SetField;

namespace {

// A wall across z = 1; the wielder stands in front of it, the weapon is a small box of its own.
struct HiderWorld {
    HiderWorld() {
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->SetLayer(GameLayers::Solid);
        wall->transform()->SetPosition({0.0f, 1.0f, 1.0f});
        // With a depth of 0.2 the wall fills z from 0.9 to 1.1.
        wall->AddComponent<engine::BoxCollider>()->SetSize({6.0f, 3.0f, 0.2f});

        wielder = engine::GameObject::Create("Wielder");
        weapon = engine::GameObject::Create("Weapon");
        weapon->transform()->SetPosition({0.0f, 1.0f, 0.5f});
        weapon->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.get());
        renderer = weapon->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(&paint);
        hider = weapon->AddComponent<WeaponWallHider>();
        SetField(hider, "_wielder", RefTo(wielder->transform()));
        SetField(hider, "_renderer", RefTo(renderer));
        // The weapon reaches 0.1 to each side, so it touches the wall once its centre passes z =
        // 0.8.
        SetField(hider, "_halfExtents", engine::Value(engine::Value::Array{0.1f, 0.1f, 0.1f}));
        SetField(hider, "_wallLayers", GameLayers::Mask(GameLayers::Solid));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.Step(1.0f / 60.0f);
    }

    engine::Runtime rt;
    // The weapon's components get the mesh and the material by address, so both are kept here for
    // as long as the world lives.
    const std::unique_ptr<engine::Mesh> mesh = engine::PrimitiveMesh::Box();
    engine::Material paint;
    engine::GameObject* wielder = nullptr;
    engine::GameObject* weapon = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    WeaponWallHider* hider = nullptr;
};

// Each row moves one of the two and expects the renderer's state after a few frames; the
// frames between rows let the answer settle while nothing moves.
TEST(WeaponWallHiderTest, TheWeaponHidesWhileAWallStandsBetweenItAndTheWielder) {
    HiderWorld w;
    struct Row {
        const char* what;
        engine::GameObject* moved;
        engine::Vector3 position;
        bool shown;
    };
    // Positions carry over from row to row, so the order matters. At z = 1.5 the weapon spans 1.4
    // to 1.6 and is clear of the wall, yet it is hidden because the wielder is still at z = 0;
    // once he moves to z = 2 it shows without having moved.
    const Row rows[] = {
        {"in front of the wall", w.weapon, {0.0f, 1.0f, 0.5f}, true},
        {"swung into the wall", w.weapon, {0.0f, 1.0f, 1.05f}, false},
        {"through the wall", w.weapon, {0.0f, 1.0f, 1.5f}, false},
        {"the wielder steps through after a pause", w.wielder, {0.0f, 0.0f, 2.0f}, true},
        {"the wielder steps back", w.wielder, {0.0f, 0.0f, 0.0f}, false},
        {"the weapon comes back", w.weapon, {0.5f, 1.0f, 0.4f}, true},
    };
    for (const Row& row : rows) {
        row.moved->transform()->SetPosition(row.position);
        // A single frame has to be enough for the change to show.
        w.Frames(1);
        EXPECT_EQ(w.renderer->enabled(), row.shown) << row.what;
        w.Frames(5);
        EXPECT_EQ(w.renderer->enabled(), row.shown) << row.what << ", held still";
    }
}

TEST(WeaponWallHiderTest, AWeaponBehindAWallStaysHiddenAndShowsWhenSwitchedOff) {
    HiderWorld w;
    w.weapon->transform()->SetPosition({0.0f, 1.0f, 1.5f});
    w.Frames(2);
    ASSERT_FALSE(w.renderer->enabled());

    // Stands in for other code turning the renderer on; the hider must correct it even though
    // neither position changed.
    w.renderer->SetEnabled(true);
    w.Frames(1);
    EXPECT_FALSE(w.renderer->enabled()) << "still behind the wall though nothing moved";

    w.hider->SetEnabled(false);
    // Read without a frame in between: switching the hider off has to give the weapon back at
    // once.
    EXPECT_TRUE(w.renderer->enabled());
    w.Frames(1);
    w.hider->SetEnabled(true);
    w.Frames(1);
    // Nothing has moved since the first hiding, so the hider must not rely on its earlier answer
    // still being applied.
    EXPECT_FALSE(w.renderer->enabled()) << "switched on again behind the wall";
}

}  // namespace
