/*
 * Plays the small tween effects, a particle sequence and a layer sorter in a runtime stepped by
 * hand, and checks when they start, move and finish. Effect<T> adds an effect and hooks its two
 * callback lists, so `began` and `completed` record which effect announced what, and in which
 * order. Designer fields are set by name, and time passes only through rt.Step and rt.StepFrames.
 * Particles extends the world with two particle systems, a sound and an invoker. The last test
 * looks at the blended draws of a rendered frame instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/effects/AlphaDisolutionFX.h"
#include "game/effects/AlphaEmersionFX.h"
#include "game/effects/DelayFX.h"
#include "game/effects/LayerTest.h"
#include "game/effects/MoveUpFX.h"
#include "game/effects/ParticleInvoker.h"
#include "tests/game/DesignerFields.h"

namespace {

using namespace New_Logic::Tweens;
using engine::Value;
using hs_test::RefTo;
using hs_test::SetField;

/// A headless world stepped in tenths of a second; the effects sit on one object.
class Effects : public ::testing::Test {
protected:
    static constexpr float kDt = 0.1f;

    // Without `on` the effect goes on the shared host. The listeners are attached before the
    // caller can play it, so no announcement is missed. The lists keep pointers for comparison
    // only, so an effect may be destroyed meanwhile.
    template <class T>
    T* Effect(engine::GameObject* on = nullptr) {
        T* fx = (on ? on : host)->AddComponent<T>();
        fx->OnBeginPlay.AddListener([this, fx] { began.push_back(fx); });
        fx->OnComplete.AddListener([this, fx] { completed.push_back(fx); });
        return fx;
    }
    int Began(const TweenFX* fx) const {
        return static_cast<int>(std::count(began.begin(), began.end(), fx));
    }
    int Completed(const TweenFX* fx) const {
        return static_cast<int>(std::count(completed.begin(), completed.end(), fx));
    }
    /// A UI image under a canvas, or a sprite renderer, with colour alpha `alpha`.
    engine::Component* Picture(bool ui, float alpha) {
        if (ui) {
            auto* canvas = engine::GameObject::Create("Canvas");
            canvas->AddComponent<engine::RectTransform>();
            canvas->AddComponent<engine::Canvas>();
            auto* g = engine::GameObject::Create("Image");
            g->transform()->SetParent(canvas->transform(), false);
            g->AddComponent<engine::RectTransform>();
            auto* image = g->AddComponent<engine::UiImage>();
            image->SetColor({1, 1, 1, alpha});
            return image;
        }
        auto* sprite = engine::GameObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
        sprite->SetColor({1, 1, 1, alpha});
        return sprite;
    }
    // Takes what Picture returns: the cast to Graphic succeeds for the UI image, and anything else
    // is read as a sprite renderer.
    static float AlphaOf(engine::Component* c) {
        if (auto* g = dynamic_cast<engine::Graphic*>(c))
            return g->color().a;
        return dynamic_cast<engine::SpriteRenderer*>(c)->color().a;
    }

    engine::Runtime rt;
    // Declared after rt, because members are initialised in order and the object is created in
    // that runtime.
    engine::GameObject* host = engine::GameObject::Create("FX");
    std::vector<const TweenFX*> began, completed;
};

// The speed field works as a duration: at 1.0 the fade is still under way after 0.5 s and done
// after 1.2 s. Each picture starts at alpha 0.5, and both fades go on from there.
TEST_F(Effects, FadesRunFromTheCurrentAlphaOnGraphicsAndSpritesThenComplete) {
    for (bool ui : {true, false}) {
        for (bool out : {true, false}) {
            SCOPED_TRACE(std::string(ui ? "UI graphic" : "sprite") + (out ? " out" : " in"));
            engine::Component* picture = Picture(ui, 0.5f);
            TweenFX* fx = nullptr;
            if (out) {
                fx = Effect<AlphaDisolutionFX>();
                SetField(fx, "_disolutionSpeed", 1.0f);
            } else {
                fx = Effect<AlphaEmersionFX>();
                SetField(fx, "_emersionSpeed", 1.0f);
            }
            SetField(fx, "_graphic", RefTo(picture));
            fx->Play();
            EXPECT_EQ(Began(fx), 1);
            rt.StepFrames(5, kDt);
            const float mid = AlphaOf(picture);
            EXPECT_GT(mid, 0.0f);
            EXPECT_LT(mid, 1.0f);
            EXPECT_NE(mid, 0.5f);
            EXPECT_EQ(Completed(fx), 0);
            rt.StepFrames(7, kDt);
            EXPECT_FLOAT_EQ(AlphaOf(picture), out ? 0.0f : 1.0f);
            EXPECT_EQ(Completed(fx), 1);
        }
    }
}

// Neither a missing picture nor a camera can fade. Both Play calls still announce a start, which
// makes 2, but no completion follows even after a second.
TEST_F(Effects, AFadeOfSomethingElseOnlyAnnouncesItsStart) {
    auto* camera = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    auto* fx = Effect<AlphaDisolutionFX>();
    SetField(fx, "_disolutionSpeed", 0.2f);
    fx->Play();  // nothing assigned
    SetField(fx, "_graphic", RefTo(camera));
    fx->Play();
    rt.StepFrames(10, kDt);
    EXPECT_EQ(Began(fx), 2);
    EXPECT_EQ(Completed(fx), 0);
}

// The effect is destroyed right after Play, yet the picture still reaches alpha 0 once its 0.5 s
// have run; what is dropped is the completion call.
TEST_F(Effects, AFadeThatOutlivesItsEffectEndsQuietly) {
    engine::Component* picture = Picture(true, 1.0f);
    auto* fx = Effect<AlphaDisolutionFX>(engine::GameObject::Create("Short-lived"));
    SetField(fx, "_disolutionSpeed", 0.5f);
    SetField(fx, "_graphic", RefTo(picture));
    fx->Play();
    engine::Object::Destroy(fx->gameObject());
    rt.StepFrames(10, kDt);
    EXPECT_FLOAT_EQ(AlphaOf(picture), 0.0f);
    EXPECT_TRUE(completed.empty());
}

// A tick is 0.1 s and completion comes one tick after the delay has filled: 0.5 s is five ticks
// and completes on the sixth, 2.0 s on the twenty-first. A delay of 0 therefore still waits for
// one tick.
TEST_F(Effects, DelayCompletesOnTheFirstTickAtWhichItsTimeHasRun) {
    struct Row {
        float delay;
        int frames;  // ticks after Play until OnComplete
    };
    for (const Row row : {Row{0.0f, 1}, Row{0.5f, 6}, Row{2.0f, 21}}) {
        SCOPED_TRACE(row.delay);
        auto* fx = Effect<DelayFX>();
        SetField(fx, "_delay", row.delay);
        rt.Step(kDt);  // its first frame
        fx->Play();
        EXPECT_TRUE(fx->isLaunched());
        rt.StepFrames(row.frames - 1, kDt);
        EXPECT_EQ(Completed(fx), 0);
        rt.Step(kDt);
        EXPECT_EQ(Completed(fx), 1);
        EXPECT_FALSE(fx->isLaunched());
        rt.StepFrames(30, kDt);
        EXPECT_EQ(Completed(fx), 1);
    }
}

// Restore at 0.5 s stops the delay of 1.0 s until the next Play. The second run is played again
// after six ticks and gets five more, the eleven that 1.0 s needs; had the replay begun anew, five
// would not be enough.
TEST_F(Effects, DelayRestoreCancelsAndReplayKeepsTheTimeRun) {
    auto* fx = Effect<DelayFX>();
    SetField(fx, "_delay", 1.0f);
    rt.Step(kDt);
    fx->Play();
    rt.StepFrames(5, kDt);
    fx->Restore();
    rt.StepFrames(30, kDt);
    EXPECT_EQ(Completed(fx), 0);

    fx->Play();
    rt.StepFrames(6, kDt);
    fx->Play();  // while launched: announces again, keeps counting
    EXPECT_EQ(Began(fx), 3);
    rt.StepFrames(5, kDt);
    EXPECT_EQ(Completed(fx), 1);
}

// All four ask to play on awake. The delay is checked by isLaunched and the move by its position,
// since MoveUpFX announces nothing even when it plays.
TEST_F(Effects, OnlyTheDissolutionPlaysAtItsCreation) {
    engine::Component* picture = Picture(true, 1.0f);
    TweenFX* fx[4] = {};
    {
        // Holds back the start of the components until the flags and pictures are set; Awaken then
        // starts the finished object.
        engine::Runtime::LifecycleHold hold(rt);
        engine::GameObject* g = engine::GameObject::Create("Held");
        fx[0] = Effect<AlphaDisolutionFX>(g);
        fx[1] = Effect<AlphaEmersionFX>(g);
        fx[2] = Effect<DelayFX>(g);
        fx[3] = Effect<MoveUpFX>(g);
        for (TweenFX* f : fx)
            SetField(f, "_playOnAwake", true);
        SetField(fx[0], "_graphic", RefTo(picture));
        SetField(fx[1], "_graphic", RefTo(picture));
        rt.Awaken(g);
        EXPECT_EQ(g->transform()->position(), engine::Vector3::zero);
    }
    EXPECT_EQ(began, std::vector<const TweenFX*>{fx[0]});
    rt.StepFrames(3, kDt);
    EXPECT_FALSE(static_cast<DelayFX*>(fx[2])->isLaunched());
    EXPECT_EQ(fx[3]->transform()->position(), engine::Vector3::zero);
}

// The fade out takes 0.5 s, the delay 1.0 s and the fade in 0.5 s. After 8 ticks the first is over
// and the second runs; 20 more cover the rest, and `completed` holds the order.
TEST_F(Effects, ChainedByTheirCallbackLists) {
    engine::Component* picture = Picture(true, 1.0f);
    auto* out = Effect<AlphaDisolutionFX>();
    auto* wait = Effect<DelayFX>();
    auto* in = Effect<AlphaEmersionFX>();
    SetField(out, "_disolutionSpeed", 0.5f);
    SetField(out, "_graphic", RefTo(picture));
    SetField(wait, "_delay", 1.0f);
    SetField(in, "_emersionSpeed", 0.5f);
    SetField(in, "_graphic", RefTo(picture));
    // As a scene file wires them: persistent calls by method name.
    out->OnComplete.persistentCalls.push_back({wait, "Play", false, {}});
    wait->OnComplete.persistentCalls.push_back({in, "Play", false, {}});
    rt.Step(kDt);
    out->Play();
    rt.StepFrames(8, kDt);
    EXPECT_FLOAT_EQ(AlphaOf(picture), 0.0f);
    EXPECT_TRUE(wait->isLaunched());
    rt.StepFrames(20, kDt);
    EXPECT_FLOAT_EQ(AlphaOf(picture), 1.0f);
    EXPECT_EQ(completed, (std::vector<const TweenFX*>{out, wait, in}));
}

// The parent doubles sizes and is turned 90 degrees about z, so a move in local space would go
// sideways and twice as far. In world space y goes from 2 to 2 + 1.5 = 3.5, with x and z
// unchanged.
TEST_F(Effects, MoveUpFloatsInWorldSpaceFromWhereItIsAndAnnouncesNothing) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    parent->transform()->SetLocalScale({2, 2, 2});
    parent->transform()->SetEulerAngles({0, 0, 90});
    engine::GameObject* label = engine::GameObject::Create("Label");
    label->transform()->SetParent(parent->transform());
    label->transform()->SetPosition({1, 2, 3});
    auto* fx = Effect<MoveUpFX>(label);
    SetField(fx, "_speed", 0.5f);
    SetField(fx, "_moveAmount", 1.5f);
    fx->Play();
    rt.StepFrames(8, kDt);
    const engine::Vector3 p = label->transform()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 3.5f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    EXPECT_TRUE(began.empty());
    EXPECT_TRUE(completed.empty());
}

// The invoker is not added through Effect<T>, so these tests watch the systems and the mixer's
// voices rather than `began` and `completed`.
class Particles : public Effects {
protected:
    Particles() {
        // 80000 samples at 8000 a second last 10 s, longer than these tests run, so a started
        // voice is still there to be counted.
        clip = engine::AudioClip::Create(
            "pop", engine::SampleBuffer{1, 8000, std::vector<float>(80000, 0.1f)});
        for (int i = 0; i < 2; ++i) {
            auto* p = engine::GameObject::Create("Confetti" + std::to_string(i))
                          ->AddComponent<engine::ParticleSystem>();
            p->looping = false;
            p->Stop(true);  // it played when it was added
            systems.push_back(p);
        }
        source = host->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        invoker = host->AddComponent<ParticleInvoker>();
        SetField(invoker, "_particles", Value(Value::Array{RefTo(systems[0]), RefTo(systems[1])}));
        SetField(invoker, "_delay", 1.0f);
        SetField(invoker, "_sound", RefTo(clip.get()));
        SetField(invoker, "_source", RefTo(source));
        rt.Step(kDt);
    }
    size_t Voices() { return rt.GetOrAdd<engine::AudioSystem>().mixer().voiceCount(); }

    std::unique_ptr<engine::AudioClip> clip;
    std::vector<engine::ParticleSystem*> systems;
    engine::AudioSource* source = nullptr;
    ParticleInvoker* invoker = nullptr;
};

// With a delay of 1.0 the first system starts between 1.9 and 2.1 s after Play and the second
// within the following second. Each brings one voice, and the first voice is still sounding when
// the second joins.
TEST_F(Particles, FireOneAfterAnotherWithTheSoundAfterTheStartDelay) {
    invoker->Play();
    rt.StepFrames(19, kDt);
    EXPECT_FALSE(systems[0]->isPlaying());
    rt.StepFrames(2, kDt);
    EXPECT_TRUE(systems[0]->isPlaying());
    EXPECT_FALSE(systems[1]->isPlaying());
    EXPECT_EQ(Voices(), 1u);
    rt.StepFrames(10, kDt);
    EXPECT_TRUE(systems[1]->isPlaying());
    EXPECT_EQ(Voices(), 2u) << "one-shots overlap";
}

// The first call alone would have fired by 2.1 s. At 3.0 s nothing plays, so the second call
// replaced it, and 2.1 s after that one the first system runs.
TEST_F(Particles, PlayAgainRestartsFromTheStartDelay) {
    invoker->Play();
    rt.StepFrames(15, kDt);
    invoker->Play();
    rt.StepFrames(15, kDt);  // 3 s after the first call, 1.5 after the second
    EXPECT_FALSE(systems[0]->isPlaying());
    rt.StepFrames(6, kDt);
    EXPECT_TRUE(systems[0]->isPlaying());
}

TEST_F(Particles, WithoutASourceTheyPlaySilentlyAndAnEmptyListPlaysNothing) {
    SetField(invoker, "_source", RefTo(nullptr));
    invoker->Play();
    rt.StepFrames(40, kDt);
    EXPECT_TRUE(systems[0]->isPlaying());
    EXPECT_TRUE(systems[1]->isPlaying());
    EXPECT_EQ(Voices(), 0u);

    for (auto* p : systems)
        p->Stop(true);
    // With the source back, silence can only be due to the empty list: sound comes with a system,
    // not with Play itself.
    SetField(invoker, "_source", RefTo(source));
    SetField(invoker, "_particles", Value(Value::Array{}));
    invoker->Play();
    rt.StepFrames(40, kDt);
    EXPECT_FALSE(systems[0]->isPlaying());
    EXPECT_EQ(Voices(), 0u);
}

// orderInLayer counts only together with a layer name: the unnamed row asks for 7 too, but the
// renderer stays on Default with order 0.
TEST_F(Effects, LayerTestSortsItsRendererOnlyWhenNamed) {
    for (const char* name : {"Effects", ""}) {
        SCOPED_TRACE(name);
        engine::Runtime::LifecycleHold hold(rt);
        engine::GameObject* g = engine::GameObject::Create("Quad");
        auto* renderer = g->AddComponent<engine::SpriteRenderer>();
        auto* layer = g->AddComponent<LayerTest>();
        SetField(layer, "sortingLayerName", std::string(name));
        SetField(layer, "orderInLayer", 7);
        rt.Awaken(g);
        EXPECT_EQ(renderer->sortingLayerName(), *name ? name : "Default");
        EXPECT_EQ(renderer->sortingOrder(), *name ? 7 : 0);
    }
}

// The hiding place's floor mat draws before the blended things lying across it, even those whose
// middle is farther from the camera: the neighbour's sight beam over the mat is not dimmed by it.
TEST_F(Effects, TheHidingMatDrawsUnderABeamLyingAcrossIt) {
    engine::AssetDatabase::SetDefaultRoot(std::filesystem::path(HS_SOURCE_DIR) / "assets");
    auto& render = rt.GetOrAdd<engine::RenderSystem>();
    render.UseHeadless(540, 960);
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform()->SetPosition({0, 8, -6});
    eye->transform()->LookAt(engine::Vector3(0, 0, 0));
    eye->AddComponent<engine::Camera>();
    engine::GameObject* zone = engine::Object::Instantiate(
        engine::AssetDatabase::Current().LoadPrefab("prefabs/level/InvisibleZone.json"));
    const engine::Renderer* mat =
        zone->transform()->Find("Mat")->GetComponent<engine::MeshRenderer>();
    // A long flat beam on the floor, from over the mat to well beyond it.
    auto sight = std::make_unique<engine::Material>("Transparent");
    std::unique_ptr<engine::Mesh> box = engine::PrimitiveMesh::Box();
    engine::GameObject* beam = engine::GameObject::Create("Beam");
    // The camera is 10 units from the origin it looks at and about 11.7 from the beam's middle at
    // (0, 0.55, 3). Sorting by distance alone, far to near, would therefore put the beam before a
    // mat at the origin.
    beam->transform()->SetPosition({0, 0.55f, 3});
    beam->transform()->SetLocalScale({1, 0.01f, 7});
    beam->AddComponent<engine::MeshFilter>()->SetSharedMesh(box.get());
    beam->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({sight.get()});
    rt.Step(kDt);
    const auto& passes = render.lastFrame().cameras;
    ASSERT_EQ(passes.size(), 1u);
    // Materials in drawing order. Particle draws get a null so that positions stay true, and their
    // mesh is not read.
    std::vector<const engine::Material*> order;
    for (const engine::BlendedDraw& draw : passes.front().blended)
        order.push_back(draw.particles ? nullptr : draw.mesh.material);
    // The materials identify the two draws; a lower position means drawn earlier, and so
    // underneath.
    const auto matAt = std::find(order.begin(), order.end(), mat->sharedMaterials().front().get());
    const auto beamAt = std::find(order.begin(), order.end(), sight.get());
    ASSERT_NE(matAt, order.end());
    ASSERT_NE(beamAt, order.end());
    EXPECT_LT(matAt - order.begin(), beamAt - order.begin());
}

}  // namespace
