#include "game/level/MissingReference.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/ui/TextMesh.h"
#include "game/effects/AlphaEmersionFX.h"
#include "game/effects/LayerTest.h"
#include "game/ui/RewardView.h"
#include "tests/game/DesignerFields.h"

namespace {

// Ticks after the faulty behaviour: the frame must reach it.
class FrameWitness : public engine::Behaviour {
    HS_OBJECT(FrameWitness, engine::Behaviour)

public:
    void Update() override { ++updates; }
    int updates = 0;
};
HS_DEFINE(FrameWitness, "Test.MissingReference.FrameWitness") {}

// Content that leaves out what a class needs gets one error naming class, object and what is
// missing, however often the class meets it, and the frame goes on.
TEST(MissingReference, OneErrorNamingClassObjectAndFieldAndTheFrameGoesOn) {
    struct Case {
        const char* name;
        // Builds the faulty object; the returned call runs every frame (may be empty).
        std::function<std::function<void()>()> build;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"a sorting layer without a renderer",
         [] {
             engine::GameObject* sign = engine::GameObject::Create("Sign");
             sign->SetActive(false);  // wakes once its layer name is set
             hs_test::SetField(sign->AddComponent<LayerTest>(), "sortingLayerName",
                               std::string("UI"));
             sign->SetActive(true);
             return std::function<void()>();
         },
         {"LayerTest on 'Sign': no Renderer on its object"}},
        {"a reward label without its text and fade",
         [] {
             auto* view = engine::GameObject::Create("Label")->AddComponent<RewardView>();
             return std::function<void()>([view] { view->UpdateView(3); });
         },
         {"RewardView on 'Label': no TextMesh on its object",
          "RewardView on 'Label': no AlphaEmersionFX on its object; looked for up its parents "
          "too"}},
        {"a reward label with its text but no fade",
         [] {
             engine::GameObject* label = engine::GameObject::Create("Label");
             label->AddComponent<engine::TextMesh>();
             auto* view = label->AddComponent<RewardView>();
             return std::function<void()>([view] { view->UpdateView(3); });
         },
         {"RewardView on 'Label': no AlphaEmersionFX on its object; looked for up its parents "
          "too"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime rt;
        engine::LogCapture log;
        const std::function<void()> everyFrame = c.build();
        auto* witness = engine::GameObject::Create("Witness")->AddComponent<FrameWitness>();
        for (int frame = 0; frame < 5; ++frame) {
            if (everyFrame)
                everyFrame();
            rt.Step(1.0f / 60.0f);
        }
        for (const std::string& error : c.errors)
            EXPECT_TRUE(log.Has(engine::LogLevel::Error, error)) << error;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), static_cast<int>(c.errors.size()));
        EXPECT_EQ(witness->updates, 5);
    }
}

// Once per behaviour and field: a second behaviour with the same gap is named too, and a second
// gap of one behaviour is its own line.
TEST(MissingReference, OncePerBehaviourAndField) {
    engine::Runtime rt;
    engine::LogCapture log;
    auto* first = engine::GameObject::Create("First")->AddComponent<FrameWitness>();
    auto* second = engine::GameObject::Create("Second")->AddComponent<FrameWitness>();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(MissingReference::Field(*first, "_target", "it stands still"));
        EXPECT_FALSE(
            MissingReference::Check(*second, engine::Ref<engine::GameObject>(), "_target"));
        MissingReference::Field(*first, "_audio");
    }
    EXPECT_TRUE(MissingReference::Check(
        *first, engine::Ref<engine::GameObject>(first->gameObject()), "_self"));
    const std::vector<std::string> expected = {
        "Test.MissingReference.FrameWitness on 'First': _target is not set; it stands still",
        "Test.MissingReference.FrameWitness on 'Second': _target is not set",
        "Test.MissingReference.FrameWitness on 'First': _audio is not set"};
    for (const std::string& line : expected)
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, line)) << line;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

}  // namespace
