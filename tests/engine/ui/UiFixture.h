#pragma once
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

/// A headless world with an overlay canvas on a 1080 x 1920 screen (scale 1), an event system
/// and a scripted pointer.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        RenderSystem::Get().UseHeadless(1080, 1920);
        pointer = &rt.GetOrAdd<InputSystem>().Use<ScriptedPointer>();
        GameObject* root = GameObject::Create("UI Canvas");
        root->AddComponent<RectTransform>();
        canvas = root->AddComponent<Canvas>();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    /// A rectangle under `parent` (the canvas when null).
    RectTransform* Element(const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                           Vector2 position, Vector2 size, Transform* parent = nullptr) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetParent(parent ? parent : canvas->transform(), false);
        auto* r = g->AddComponent<RectTransform>();
        r->SetLayout(anchorMin, anchorMax, pivot, position, size);
        return r;
    }
    /// A fixed-size rectangle centred on the canvas point `center` (canvas units from the
    /// bottom-left).
    RectTransform* Box(const char* name, Vector2 center, Vector2 size,
                       Transform* parent = nullptr) {
        return Element(name, {0, 0}, {0, 0}, {0.5f, 0.5f}, center, size, parent);
    }

    UiBatch Draw() {
        UiBatch batch;
        UiSystem::Get().Build(batch);
        return batch;
    }
    /// Pressed on the next frame, released on the one after; steps both.
    void Tap(Vector2 at) {
        pointer->Tap(pointer->nextFrame(), at);
        rt.StepFrames(2);
    }

    Runtime rt;
    ScriptedPointer* pointer = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine
