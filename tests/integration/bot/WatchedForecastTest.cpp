// The newcomer's picture of the neighbour: his sight is the zone drawn in front of him, and his
// way ahead is only what it has watched him do.
#include "app/bot/WatchedForecast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/bot/NeighbourMemory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace {

using bot::NeighbourForecast;
using bot::WatchedForecast;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// A neighbour with a flat zone drawn 4 m wide and 7 m long in front of him.
class WatchedForecastTest : public ::testing::Test {
protected:
    WatchedForecastTest() {
        neighbour = engine::GameObject::Create("Neighbour");
        engine::GameObject* zone = engine::GameObject::Create("Zone");
        zone->transform()->SetParent(neighbour->transform());
        mesh = std::make_unique<engine::Mesh>("Zone");
        Draw(2.0f, 7.0f);
        filter = zone->AddComponent<engine::MeshFilter>();
        filter->SetSharedMesh(mesh.get());
    }

    void Draw(float halfWidth, float length) {
        mesh->SetVertices({{-halfWidth, 0, 0},
                           {halfWidth, 0, 0},
                           {halfWidth, 0, length},
                           {-halfWidth, 0, length}});
    }

    WatchedForecast Watch() { return WatchedForecast(neighbour->transform(), filter, memory); }

    // Walks him back and forth between x = 0 and x = 8 at 2 m/s for `seconds`, the forecast
    // looking on every frame; returns the game time reached.
    float Pace(WatchedForecast& forecast, float from, float seconds) {
        float time = from;
        for (; time < from + seconds; time += kFrame) {
            const float phase = std::fmod(time, 8.0f);
            const bool out = phase < 4.0f;
            const float x = out ? phase * 2.0f : 16.0f - phase * 2.0f;
            neighbour->transform()->SetPosition({x, 0, 0});
            neighbour->transform()->SetForward(out ? Vector3(1, 0, 0) : Vector3(-1, 0, 0));
            forecast.Update(time);
        }
        return time;
    }

    static const NeighbourForecast::Pose& At(const NeighbourForecast& f, float seconds) {
        return f.poses()[static_cast<size_t>(seconds / NeighbourForecast::kStep + 0.5f)];
    }

    engine::Runtime rt;
    engine::GameObject* neighbour = nullptr;
    std::unique_ptr<engine::Mesh> mesh;
    engine::MeshFilter* filter = nullptr;
    bot::NeighbourMemory memory;
};

TEST_F(WatchedForecastTest, HisSightIsTheZoneAsDrawn) {
    WatchedForecast forecast = Watch();
    forecast.Update(0.0f);
    const NeighbourForecast::Pose& now = forecast.poses().front();
    const struct {
        Vector3 p;
        bool seen;
    } cases[] = {
        {{0, 0, 5}, true},      // ahead in the zone
        {{2.5f, 0, 6}, true},   // just outside its edge, within the margin
        {{3.5f, 0, 5}, false},  // beside it
        {{0, 0, 8.5f}, false},  // past its end
        {{0, 0, -5}, false},    // behind him
        {{0, 0, -1}, true},     // too close, whatever way he faces
    };
    for (const auto& c : cases)
        EXPECT_EQ(forecast.Sees(now, c.p), c.seen) << c.p.x << ", " << c.p.z;

    // Drawn narrower, he sees narrower.
    Draw(0.5f, 7.0f);
    forecast.Update(0.5f);
    EXPECT_FALSE(forecast.Sees(forecast.poses().front(), {2.5f, 0, 6}));
}

TEST_F(WatchedForecastTest, UnwatchedHeIsTakenToWalkOnAndStop) {
    WatchedForecast forecast = Watch();
    Pace(forecast, 0.0f, 1.0f);
    const float x = neighbour->transform()->position().x;
    EXPECT_NEAR(At(forecast, 1.0f).at.x, x + 2.0f, 0.3f);
    EXPECT_NEAR(At(forecast, 5.0f).at.x, x + 3.0f, 0.3f);
}

// He turns back at x = 8. The first time he walks up to it nothing foretells the turn; once
// seen, the next walk up to it, in this try or the next, foresees him coming back.
TEST_F(WatchedForecastTest, ATurnOnceSeenIsForeseen) {
    {
        WatchedForecast first = Watch();
        Pace(first, 0.0f, 2.6f);  // at x = 5.2, walking out
        EXPECT_GT(At(first, 2.0f).at.x, 7.5f) << "foresaw a turn never seen";
        EXPECT_GT(At(first, 4.0f).at.x, 7.5f);
        Pace(first, 2.6f, 8.0f);  // one round more: at x = 5.2 again
        EXPECT_NEAR(At(first, 4.0f).at.x, 5.2f - 2.4f, 0.5f) << "did not learn the turn";
    }
    WatchedForecast retry = Watch();
    Pace(retry, 0.0f, 2.6f);
    EXPECT_NEAR(At(retry, 4.0f).at.x, 5.2f - 2.4f, 0.5f) << "forgot the last try";
}

}  // namespace
