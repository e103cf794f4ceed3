#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/kit/ShippedAssets.h"

namespace {

engine::GameObject* Named(const std::string& name) {
    for (engine::Transform* t : engine::Object::FindObjectsOfType<engine::Transform>(true)) {
        if (t->gameObject()->name() == name)
            return t->gameObject();
    }
    return nullptr;
}

// What the pointer meets first at the centre of `object` (the topmost drawn there).
engine::GameObject* TopmostOver(engine::GameObject* object) {
    const engine::Canvas* canvas = engine::Canvas::RootOf(object);
    const engine::Vector2 at =
        canvas->ScreenRect(*object->GetComponent<engine::RectTransform>()).center();
    engine::Graphic* hit = engine::UiSystem::Get().Raycast(at);
    return hit != nullptr ? hit->gameObject() : nullptr;
}

// On the shipped entity-line house: the win card opens over the hide and leave buttons, and
// the loading screen that opens after it covers all of them, though it comes first among the
// HUD's children.
TEST(ScreenLayers, ScreensStackInTheOrderTheyOpenOnAShippedHouse) {
    engine::Runtime rt;
    engine::ScopedPlayerStore store;
    engine::RenderSystem::Get().UseHeadless(1080, 1920);
    kit::UseShippedLevel("Level5");
    engine::SceneManager::LoadScene(1);
    rt.StepFrames(2, 1.0f / 30.0f);
    engine::GameObject* hide = Named("Hide");
    engine::GameObject* win = Named("Win");
    engine::GameObject* loading = Named("LoadingScreen");
    ASSERT_NE(hide, nullptr);
    ASSERT_NE(win, nullptr);
    ASSERT_NE(loading, nullptr);
    ASSERT_LT(loading->transform()->GetSiblingIndex(),
              engine::Canvas::RootOf(win)->transform()->childCount() - 1);

    engine::UiSystem::Get().Layout();
    EXPECT_EQ(TopmostOver(hide), hide);
    win->SetActive(true);
    engine::UiSystem::Get().Layout();
    EXPECT_EQ(TopmostOver(hide), win) << "the card's shade covers the buttons";
    loading->SetActive(true);
    engine::UiSystem::Get().Layout();
    EXPECT_EQ(TopmostOver(hide), loading);
    EXPECT_EQ(TopmostOver(win), loading);
    engine::SceneManager::SetSceneLoader({});
}

}  // namespace
