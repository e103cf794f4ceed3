// The bot as a finger on the screen: what it presses outside the houses themselves.
#include "app/AutoplayBot.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdk/AdTypes.h"
#include "engine/sdk/HouseAdOverlay.h"
#include "engine/ui/EventSystem.h"

namespace {

// In a window an interstitial waits for its Close: the bot presses it once it shows.
TEST(AutoplayBotTest, PressesAnAdsCloseOnceItShows) {
    engine::Runtime rt;
    rt.GetOrAdd<engine::RenderSystem>().UseHeadless(540, 960);
    auto& input = rt.GetOrAdd<engine::InputSystem>();
    input.Use<AutoplayBot>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    int closed = 0;
    std::unique_ptr<engine::HouseAdOverlay> overlay;
    // Closing takes the ad away, as the network does.
    overlay = std::make_unique<engine::HouseAdOverlay>(
        engine::AdFormat::Interstitial,
        [&] {
            ++closed;
            overlay->SetCloseable(false);
        },
        [] {});
    overlay->SetCloseable(false);
    engine::Time::SetTimeScale(0.0f);
    rt.StepFrames(60);
    EXPECT_EQ(closed, 0) << "pressed before Close showed";
    overlay->SetCloseable(true);
    rt.StepFrames(10);
    EXPECT_EQ(closed, 1);
}

}  // namespace
