// Each house framed on phones of three shapes: the whole house shows, and no HUD control lies
// over a floor the player or the neighbour walks on. The pictures are kept as artifacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/BuildList.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace fs = std::filesystem;

namespace {

// The screen rectangle a box covers in the main camera's view.
engine::Rect OnScreen(const engine::Bounds& box) {
    const engine::Camera* camera = engine::Camera::main();
    // The bounds start inverted, at the largest and lowest floats, so the first corner replaces
    // all four.
    float x0 = std::numeric_limits<float>::max(), x1 = -x0, y0 = x0, y1 = -x0;
    // Each bit of the index picks the max or min side of one axis: corner 5 (binary 101) is max x,
    // min y, max z. All eight are projected because which of them ends up outermost depends on the
    // camera's angle.
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 p((corner & 1) ? box.max().x : box.min().x,
                                (corner & 2) ? box.max().y : box.min().y,
                                (corner & 4) ? box.max().z : box.min().z);
        const engine::Vector3 s = camera->WorldToScreenPoint(p);
        x0 = std::min(x0, s.x);
        x1 = std::max(x1, s.x);
        y0 = std::min(y0, s.y);
        y1 = std::max(y1, s.y);
    }
    // This encloses the projected box and can be larger than the part's visible outline, so a
    // control may count as overlapping while it touches only an empty corner of the rectangle.
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

std::string Describe(const engine::Rect& r) {
    return "[" + std::to_string(r.xMin()) + ", " + std::to_string(r.yMin()) + " .. " +
           std::to_string(r.xMax()) + ", " + std::to_string(r.yMax()) + "]";
}

struct Size {
    int width;
    int height;
};

TEST(FramingTest, WholeHouseShowsAndNoControlCoversAFloor) {
    fs::create_directories(HS_ARTIFACTS);
    const fs::path assets = fs::path(HS_SOURCE_DIR) / "assets";
    // LoadScene below takes an index into this list, so the list, the asset root and the loader
    // are set before the first load; one setting serves every window size.
    engine::SceneManager::SetBuildList(BuildList::Load(assets / "build_list.json"));
    engine::AssetDatabase::SetDefaultRoot(assets);
    engine::AssetDatabase::InstallSceneLoader();
    for (const Size size : {Size{360, 800}, Size{540, 960}, Size{900, 600}}) {
        engine::WindowSettings settings;
        settings.width = size.width;
        settings.height = size.height;
        settings.hidden = true;
        // Locals are destroyed in reverse order, so the window, declared before the runtime,
        // outlives the render system that draws into it.
        const std::unique_ptr<engine::Window> window = engine::Window::Open(settings);
        engine::ScopedPlayerStore store;
        engine::Runtime rt;
        auto& render = rt.GetOrAdd<engine::RenderSystem>();
        render.UseWindow(*window);
        rt.GetOrAdd<engine::InputSystem>().Use<engine::ScriptedPointer>();
        for (int index : {1, 2, 5}) {
            const std::string name = "frame-" + std::to_string(size.width) + "x" +
                                     std::to_string(size.height) + "-level" + std::to_string(index);
            SCOPED_TRACE(name);
            engine::SceneManager::LoadScene(index);
            // The condition never holds, so this runs to its limit of ten frames, which the scene
            // and its HUD get before anything is measured.
            rt.StepUntil([] { return false; }, 10);
            ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), index);
            std::string error;
            // A failed save is reported without ending the test, so the layout checks still run
            // for this house.
            EXPECT_TRUE(
                render.SaveScreenshot((fs::path(HS_ARTIFACTS) / name).string() + ".png", &error))
                << error;

            const engine::Rect screen(0.0f, 0.0f, static_cast<float>(size.width),
                                      static_cast<float>(size.height));
            std::vector<engine::Rect> controls;
            // A control that isn't found in a house is skipped rather than failed. One that is
            // found must have a RectTransform, as the pointer is dereferenced unchecked.
            for (const char* control : {"TopBar", "SkipLevel", "Booster", "Hide", "Leave"}) {
                const engine::GameObject* object = engine::GameObject::Find(control);
                if (object == nullptr)
                    continue;
                const auto* rect = object->GetComponent<engine::RectTransform>();
                controls.push_back(engine::Canvas::RootOf(object)->ScreenRect(*rect));
            }
            const engine::GameObject* house = engine::GameObject::Find("House");
            ASSERT_NE(house, nullptr);
            int floors = 0;
            for (const engine::Renderer* part :
                 house->GetComponentsInChildren<engine::Renderer>()) {
                const std::string& partName = part->gameObject()->name();
                // The yard and the lawn beyond it reach past the screen's edges.
                if (partName == "Ground" || partName == "Lawn")
                    continue;
                const engine::Rect shown = OnScreen(part->bounds());
                // One pixel of slack on each side absorbs rounding: in the 360x800 window a part
                // may span -1 to 361 across and -1 to 801 up.
                EXPECT_TRUE(shown.xMin() >= -1.0f && shown.yMin() >= -1.0f &&
                            shown.xMax() <= screen.xMax() + 1.0f &&
                            shown.yMax() <= screen.yMax() + 1.0f)
                    << partName << " off the screen at " << Describe(shown);
                // Searching backwards from position 0 matches only a prefix, so the name has to
                // begin with "Room". Other parts need only be on the screen; controls may cover
                // them.
                if (partName.rfind("Room", 0) != 0 && partName != "Upper Floor")
                    continue;
                ++floors;
                for (const engine::Rect& control : controls)
                    EXPECT_FALSE(control.Overlaps(shown))
                        << partName << " at " << Describe(shown) << " under a control at "
                        << Describe(control);
            }
            // Without this, a house whose floors matched neither name would pass with no overlap
            // ever tested.
            EXPECT_GT(floors, 0);
        }
    }
}

}  // namespace
