/*
 * Checks the sight-line test on its own, then the whole fade in a running scene. The scene tests
 * put a wall under a house, add a player and a camera, and wire the component through its designer
 * fields before the first step. They then move one thing at a time and step the clock. The
 * renderer's shared material tells the result: the pointer to `paint` means solid, another pointer
 * means a see-through copy whose alpha shows how far the fade has come.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/camera/OccluderFade.h"
#include "tests/game/DesignerFields.h"

using hs_test::RefTo;
using hs_test::SetField;
using Quillfence::PlayerBehaviour::OccluderFade;

namespace {

// `distance` is how far along `direction` the target lies, and `hides` is the expected answer.
struct SightCase {
    const char* name;
    engine::Vector3 eye;
    engine::Vector3 direction;
    float distance;
    bool hides;
};

// A unit box at the origin, seen from points around it.
TEST(OccluderFadeTest, ABoxHidesWhatLiesBehindItOnTheLineOfSight) {
    const engine::Bounds box(engine::Vector3(0, 0, 0), engine::Vector3(1, 1, 1));
    // The box reaches from -0.5 to 0.5 on each axis. From z 2 its near face is 1.5 away, so a
    // distance of 1 stops short. The slanted line is within the y range from 0.83 to 2.5 along and
    // within the z range from 0.625 to 1.875; these overlap, so it hits.
    const SightCase cases[] = {
        {"straight through", {0, 0, 2}, {0, 0, -1}, 10, true},
        {"short of the box", {0, 0, 2}, {0, 0, -1}, 1.0f, false},
        {"looking away", {0, 0, 2}, {0, 0, 1}, 10, false},
        {"beside it", {2, 0, 2}, {0, 0, -1}, 10, false},
        {"along an axis outside the slab", {0, 2, 0}, {1, 0, 0}, 10, false},
        {"standing inside", {0, 0, 0}, {0, 0, -1}, 10, false},
        {"slanting past a corner", {0, -1, 1}, {0, 0.6f, -0.8f}, 10, true},
    };
    for (const SightCase& c : cases)
        EXPECT_EQ(OccluderFade::Hides(box, c.eye, c.direction, c.distance), c.hides) << c.name;
}

// A wall between an orthographic camera and the player; the player walks out from behind it.
TEST(OccluderFadeTest, AWallFadesWhileItHidesThePlayerAndComesBackSolid) {
    engine::Runtime rt;
    const std::unique_ptr<engine::Mesh> mesh = engine::PrimitiveMesh::Box();
    engine::Material paint;
    paint.SetColor({0.8f, 0.7f, 0.6f, 1.0f});

    engine::GameObject* house = engine::GameObject::Create("House");
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->transform()->SetParent(house->transform(), false);
    wall->transform()->SetPosition({0.0f, 1.5f, -2.0f});
    wall->transform()->SetLocalScale({4.0f, 3.0f, 0.2f});
    wall->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.get());
    auto* renderer = wall->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(&paint);

    engine::GameObject* player = engine::GameObject::Create("Player");
    player->transform()->SetPosition({5.0f, 0.0f, 0.0f});
    engine::GameObject* eye = engine::GameObject::Create("Camera");
    eye->transform()->SetPosition({0.0f, 10.0f, -10.0f});
    eye->transform()->SetEulerAngles({45.0f, 0.0f, 0.0f});
    auto* camera = eye->AddComponent<engine::Camera>();
    // Orthographic sight lines run parallel to the camera's forward, here 45 degrees down. Traced
    // back from the origin, the line is at height 2 where it meets the wall at z -2, so the wall
    // hides a player there. At x 5 the line passes beside it.
    camera->SetOrthographic(true);
    auto* fade = eye->AddComponent<OccluderFade>();
    SetField(fade, "_camera", RefTo(camera));
    SetField(fade, "_targets", engine::Value(engine::Value::Array{RefTo(player->transform())}));
    // Only the house is listed, so the wall's renderer has to be found beneath it.
    SetField(fade, "_occluders", engine::Value(engine::Value::Array{RefTo(house->transform())}));
    SetField(fade, "_alpha", 0.25f);
    SetField(fade, "_fadeSeconds", 0.5f);

    rt.Step(0.1f);
    EXPECT_EQ(renderer->sharedMaterial(), &paint) << "the player stands in the open";

    player->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    rt.Step(0.1f);
    engine::Material* shown = renderer->sharedMaterial();
    ASSERT_NE(shown, &paint);
    EXPECT_EQ(shown->shaderName(), "Transparent");
    // One 0.1 s step of a 0.5 s fade goes 0.2 of the way from 1 to 0.25, giving 0.85.
    EXPECT_NEAR(shown->color().a, 1.0f - 0.75f * 0.2f, 1e-4f) << "a fifth of the way";
    EXPECT_FLOAT_EQ(shown->color().r, 0.8f);
    // Another second is twice the fade time, so alpha has to stop at 0.25 and not run past it.
    for (int i = 0; i < 10; ++i)
        rt.Step(0.1f);
    EXPECT_NEAR(renderer->sharedMaterial()->color().a, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(paint.color().a, 1.0f) << "the shared material is left alone";

    player->transform()->SetPosition({5.0f, 0.0f, 0.0f});
    for (int i = 0; i < 10; ++i)
        rt.Step(0.1f);
    EXPECT_EQ(renderer->sharedMaterial(), &paint);

    // Starts a new fade so that the component is destroyed while its copy is in use; destroying it
    // must put `paint` back.
    player->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    rt.Step(0.1f);
    engine::Object::DestroyImmediate(fade);
    EXPECT_EQ(renderer->sharedMaterial(), &paint) << "no renderer keeps a copy it does not own";
}

// Camera and player stand still for a while; a wall that then slides between them still fades,
// and turns solid again once it slides away, with neither of them moving.
TEST(OccluderFadeTest, AWallThatMovesInFrontOfAStillPlayerFades) {
    engine::Runtime rt;
    const std::unique_ptr<engine::Mesh> mesh = engine::PrimitiveMesh::Box();
    engine::Material paint;
    engine::GameObject* house = engine::GameObject::Create("House");
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->transform()->SetParent(house->transform(), false);
    wall->transform()->SetPosition({8.0f, 1.5f, -2.0f});
    wall->transform()->SetLocalScale({4.0f, 3.0f, 0.2f});
    wall->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.get());
    auto* renderer = wall->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(&paint);

    engine::GameObject* player = engine::GameObject::Create("Player");
    engine::GameObject* eye = engine::GameObject::Create("Camera");
    eye->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = eye->AddComponent<engine::Camera>();
    auto* fade = eye->AddComponent<OccluderFade>();
    SetField(fade, "_camera", RefTo(camera));
    SetField(fade, "_targets", engine::Value(engine::Value::Array{RefTo(player->transform())}));
    SetField(fade, "_occluders", engine::Value(engine::Value::Array{RefTo(house->transform())}));
    SetField(fade, "_fadeSeconds", 0.1f);

    // Lets the scene settle with nothing moving, so looking again only when the camera or player
    // moves would not be enough below.
    for (int i = 0; i < 5; ++i)
        rt.Step(0.1f);
    ASSERT_EQ(renderer->sharedMaterial(), &paint) << "the wall stands aside";

    wall->transform()->SetPosition({0.0f, 1.5f, -2.0f});
    rt.Step(0.05f);
    ASSERT_NE(renderer->sharedMaterial(), &paint);
    EXPECT_LT(renderer->sharedMaterial()->color().a, 1.0f) << "fading the very next frame";
    for (int i = 0; i < 5; ++i)
        rt.Step(0.1f);
    // This test leaves `_alpha` unset, so 0.3 is the component's default.
    EXPECT_NEAR(renderer->sharedMaterial()->color().a, 0.3f, 1e-4f) << "and it stays faded";

    // Only the parent is moved; the wall goes from x 0 to -8 with it, so inherited movement has to
    // be noticed too.
    house->transform()->SetPosition({-8.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i)
        rt.Step(0.1f);
    EXPECT_EQ(renderer->sharedMaterial(), &paint) << "moved away with its house";
}

}  // namespace
