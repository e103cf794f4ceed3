/*
 * Lets a test open a level with furniture in it and get back direct pointers to the parts.
 * FurnitureWorld::Open hands the level world a callback that runs while the scene is being built;
 * it lays the floor, has the kit build one piece of furniture per spec and then runs the test's
 * own extra content. The results come back in the order of the specs, and the test goes on by
 * stepping frames or by passing a weapon collider to contact callbacks. Extra content must be set
 * before Open is called.
 */
#pragma once
// Contact breakables built into a level scene of hs_test::LevelWorld: a piece of furniture on
// the breakables' layer with its collider, outline, contact breakable and break animation, and
// its loose pieces as children, each drawn with a shared box mesh.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "game/destruction/BreakAnimation.h"
#include "game/destruction/Breakable.h"
#include "game/destruction/MyOutline.h"
#include "tests/game/level/LevelWorld.h"

namespace hs_test {

// The defaults give furniture without loose pieces; a test changes only the fields it cares about.
struct FurnitureSpec {
    std::string name = "Sofa";
    int failParts = 0;
    int destroyParts = 0;
    int tempBreak = 1;
    bool withOutline = true;
    bool withBreakable = true;
    // Pieces without a collider, by index over fail parts then destroy parts.
    std::vector<int> withoutCollider;
    // Destroy-part entries that repeat a fail part: destroy index -> fail index.
    std::vector<std::pair<int, int>> repeats;
    // Half the collider's height of 1, so the furniture stands on the floor, whose top is at y =
    // 0.
    engine::Vector3 position{0.0f, 0.5f, 0.0f};
    AudioBreakType sound = AudioBreakType::Wood;
};

// Plain pointers into the built scene, valid only as long as those objects exist. outline and
// breakable stay null when the spec leaves them out.
struct Furniture {
    engine::GameObject* root = nullptr;
    engine::BoxCollider* collider = nullptr;
    Quillfence::Environment::Breakable* breakable = nullptr;
    BreakAnimation* animation = nullptr;
    MyOutline* outline = nullptr;
    engine::MeshRenderer* body = nullptr;
    std::vector<engine::Transform*> fail;
    // Holds the pieces that were built, even where a repeat has put a fail part in their place in
    // the animation's own list.
    std::vector<engine::Transform*> destroy;
};

// The meshes and materials the furniture draws with; outlives the scenes that use them.
class FurnitureKit {
public:
    FurnitureKit()
        : mesh(engine::PrimitiveMesh::Box()), paint(std::make_unique<engine::Material>()) {}

    // The filter and renderer are given plain pointers to the kit's mesh and material, so the kit
    // must stay alive while they draw.
    engine::MeshRenderer* Draw(engine::GameObject* go) {
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.get());
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(paint.get());
        return r;
    }

    Furniture Build(engine::Scene& scene, const FurnitureSpec& spec) {
        using engine::GameObject;
        Furniture f;
        f.root = GameObject::CreateIn(scene, spec.name);
        f.root->SetLayer(6);
        f.root->transform()->SetPosition(spec.position);
        f.collider = f.root->AddComponent<engine::BoxCollider>();
        f.collider->SetSize({2.0f, 1.0f, 1.0f});
        f.body = Draw(f.root);
        // Runs on through both loops below: with 2 fail parts, index 2 in withoutCollider means
        // the first destroy part.
        int index = 0;
        auto piece = [&](const std::string& name, float x) {
            GameObject* go = GameObject::CreateIn(scene, name, f.root->transform());
            go->SetLayer(6);
            go->transform()->SetLocalPosition({x, 0.2f, 0.0f});
            go->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
            // True when the piece's index is not in the list. The index advances once per piece,
            // whether or not it is found.
            const bool collider =
                std::find(spec.withoutCollider.begin(), spec.withoutCollider.end(), index++) ==
                spec.withoutCollider.end();
            if (collider) {
                go->AddComponent<engine::BoxCollider>();
            }
            // Kinematic, so the pieces stay in place under physics until something makes them
            // dynamic.
            go->AddComponent<engine::Rigidbody>()->SetKinematic(true);
            Draw(go);
            return go->transform();
        };
        for (int i = 0; i < spec.failParts; ++i) {
            // Fail parts start at the left end and move right: -0.8, -0.5, -0.2. Destroy parts
            // mirror them from the right: 0.8, 0.5, 0.2.
            f.fail.push_back(piece(spec.name + " fail " + std::to_string(i), -0.8f + 0.3f * i));
        }
        for (int i = 0; i < spec.destroyParts; ++i) {
            f.destroy.push_back(
                piece(spec.name + " destroy " + std::to_string(i), 0.8f - 0.3f * i));
        }
        auto* audio = f.root->AddComponent<engine::AudioSource>();
        // Keeps the source silent when the scene starts, so that a sound heard later was asked
        // for.
        audio->SetPlayOnAwake(false);
        if (spec.withOutline) {
            f.outline = f.root->AddComponent<MyOutline>();
        }
        f.animation = f.root->AddComponent<BreakAnimation>();
        engine::Value::Array failRefs, destroyRefs;
        for (engine::Transform* t : f.fail) {
            failRefs.push_back(RefTo(t));
        }
        for (engine::Transform* t : f.destroy) {
            destroyRefs.push_back(RefTo(t));
        }
        for (const auto& [destroyIndex, failIndex] : spec.repeats) {
            // Replaces the entry in the list, not the object: the destroy piece still stands in
            // the scene, but the animation no longer refers to it. Both indexes must be within the
            // counts of the spec, as nothing checks them here.
            destroyRefs[static_cast<size_t>(destroyIndex)] =
                RefTo(f.fail[static_cast<size_t>(failIndex)]);
        }
        SetField(f.animation, "_failParts", engine::Value(failRefs));
        SetField(f.animation, "_destroyParts", engine::Value(destroyRefs));
        SetField(f.animation, "_tempBreak", spec.tempBreak);
        SetField(f.animation, "_crashForce", 2.0f);
        SetField(f.animation, "_upForce", 1.0f);
        SetField(f.animation, "_audio", RefTo(audio));
        SetField(f.animation, "_audioType", static_cast<int>(spec.sound));
        if (spec.withBreakable) {
            // Comes last because its field refers to the animation made above.
            f.breakable = f.root->AddComponent<Quillfence::Environment::Breakable>();
            SetField(f.breakable, "_animation", RefTo(f.animation));
        }
        return f;
    }

    std::unique_ptr<engine::Mesh> mesh;
    std::unique_ptr<engine::Material> paint;
};

// A level scene with a floor and the furniture of `specs`, its first frames run; steps one
// physics step per frame.
class FurnitureWorld {
public:
    static constexpr float kStep = 0.02f;

    FurnitureWorld() {
        // Subsystems made for the first time inside a contact callback break the frame loop's
        // walk over them; make them up front.
        world.rt.GetOrAdd<engine::PhysicsSystem>();
        world.rt.GetOrAdd<engine::RenderSystem>();
        world.rt.GetOrAdd<engine::AudioSystem>();
        world.rt.GetOrAdd<engine::TweenSystem>();
    }

    std::vector<Furniture> Open(const std::vector<FurnitureSpec>& specs) {
        std::vector<Furniture> made;
        // Captures the local vector and the specs by reference, so it may run only while Open is
        // still on the stack.
        world.extraContent = [&](int, engine::Scene& built) {
            engine::GameObject* floor = engine::GameObject::CreateIn(built, "Floor");
            floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
            // Centred at y = -0.5 with a height of 1, which puts the top surface at y = 0.
            floor->AddComponent<engine::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
            for (const FurnitureSpec& spec : specs) {
                made.push_back(kit.Build(built, spec));
            }
            // An empty std::function throws when called, hence the test. It runs after the
            // furniture is built, so extra content can look it up.
            if (extra) {
                extra(built);
            }
        };
        // The callback fills the vector during this call, so it has to come before the return.
        level = world.Open(1);
        // Cleared because the callback refers to locals that die on return; a later scene build
        // would otherwise call it with dangling references.
        world.extraContent = nullptr;
        return made;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.rt.Step(kStep);
        }
    }
    // Adding 0.5 before the cast rounds to the nearest frame instead of cutting off: 0.035 seconds
    // is 1.75 steps and runs 2 frames.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }

    // A weapon collider to hand to contact callbacks.
    engine::Collider* Weapon(const char* tag = "Weapon") {
        // The tag also becomes part of the object's name, and it must not be null, since a
        // std::string is built from it.
        engine::GameObject* go = engine::GameObject::Create(std::string(tag) + " probe");
        go->SetTag(tag);
        // Above and to one side of furniture at the default position, because the test hands the
        // collider to the callbacks itself and does not need a real contact.
        go->transform()->SetPosition({0.0f, 3.0f, -2.0f});
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        return box;
    }

    LevelWorld world;
    FurnitureKit kit;
    LevelScene level;
    std::function<void(engine::Scene&)> extra;
};

}  // namespace hs_test
