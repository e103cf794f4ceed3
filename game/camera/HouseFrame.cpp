#include "game/camera/HouseFrame.h"

#include <algorithm>
#include <limits>

namespace Quillfence::PlayerBehaviour {

namespace {

// A free part of the screen narrower or lower than this share of it is not worth framing into
// (a HUD laid out for another shape of screen); the house then uses the whole screen.
constexpr float kSmallestFreeShare = 0.25f;

bool Free(const engine::Rect& area, const std::vector<engine::Rect>& covered) {
    return std::none_of(covered.begin(), covered.end(), [&](const engine::Rect& c) {
        return c.xMin() < area.xMax() && area.xMin() < c.xMax() && c.yMin() < area.yMax() &&
               area.yMin() < c.yMax();
    });
}

// The largest free rectangles lie between edges of the screen and of the covered rectangles:
// every choice of such edges that covers nothing is a candidate.
std::vector<engine::Rect> FreeAreas(engine::Vector2 screen,
                                    const std::vector<engine::Rect>& covered) {
    std::vector<float> lefts{0.0f}, rights{screen.x}, bottoms{0.0f}, tops{screen.y};
    for (const engine::Rect& c : covered) {
        lefts.push_back(c.xMax());
        rights.push_back(c.xMin());
        bottoms.push_back(c.yMax());
        tops.push_back(c.yMin());
    }
    std::vector<engine::Rect> areas;
    for (float l : lefts)
        for (float r : rights)
            for (float b : bottoms)
                for (float t : tops) {
                    if (l < 0.0f || r > screen.x || b < 0.0f || t > screen.y ||
                        r - l < screen.x * kSmallestFreeShare ||
                        t - b < screen.y * kSmallestFreeShare)
                        continue;
                    const engine::Rect area = engine::Rect::MinMaxRect(l, b, r, t);
                    if (Free(area, covered))
                        areas.push_back(area);
                }
    if (areas.empty())
        areas.emplace_back(0.0f, 0.0f, screen.x, screen.y);
    return areas;
}

}  // namespace

HouseFrame::Fit HouseFrame::Frame(const engine::Quaternion& rotation, engine::Vector3 houseMin,
                                  engine::Vector3 houseMax, engine::Vector3 follow,
                                  engine::Vector2 screen,
                                  const std::vector<engine::Rect>& covered) {
    Fit fit{0.0f, follow};
    if (!(houseMax.x > houseMin.x && houseMax.z > houseMin.z && houseMax.y >= houseMin.y) ||
        screen.x <= 0.0f || screen.y <= 0.0f)
        return fit;
    const engine::Vector3 right = rotation * engine::Vector3(1.0f, 0.0f, 0.0f);
    const engine::Vector3 up = rotation * engine::Vector3(0.0f, 1.0f, 0.0f);
    float u0 = std::numeric_limits<float>::max(), u1 = -u0, v0 = u0, v1 = -u0;
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 p((corner & 1) ? houseMax.x : houseMin.x,
                                (corner & 2) ? houseMax.y : houseMin.y,
                                (corner & 4) ? houseMax.z : houseMin.z);
        const float u = engine::Vector3::Dot(p, right), v = engine::Vector3::Dot(p, up);
        u0 = std::min(u0, u);
        u1 = std::max(u1, u);
        v0 = std::min(v0, v);
        v1 = std::max(v1, v);
    }
    // Metres per pixel: the smallest that fits the house into some free area.
    float best = std::numeric_limits<float>::max();
    engine::Rect area;
    // The HUD seldom moves: the areas of the last screen and covering are kept.
    static engine::Vector2 lastScreen;
    static std::vector<engine::Rect> lastCovered;
    static std::vector<engine::Rect> lastAreas;
    if (lastAreas.empty() || lastScreen.x != screen.x || lastScreen.y != screen.y ||
        lastCovered != covered) {
        lastAreas = FreeAreas(screen, covered);
        lastScreen = screen;
        lastCovered = covered;
    }
    for (const engine::Rect& candidate : lastAreas) {
        const float k = std::max((u1 - u0) / candidate.width, (v1 - v0) / candidate.height);
        if (k < best) {
            best = k;
            area = candidate;
        }
    }
    fit.orthographicSize = best * screen.y * 0.5f;
    // The view's centre that puts the house's centre on the area's centre, and how far the
    // follow may stray from it with the house still inside the area.
    const float cu = (u0 + u1) * 0.5f - (area.center().x - screen.x * 0.5f) * best;
    const float cv = (v0 + v1) * 0.5f - (area.center().y - screen.y * 0.5f) * best;
    const float slackU = (area.width * best - (u1 - u0)) * 0.5f;
    const float slackV = (area.height * best - (v1 - v0)) * 0.5f;
    const float fu = engine::Vector3::Dot(follow, right), fv = engine::Vector3::Dot(follow, up);
    const float du = std::clamp(fu, cu - slackU, cu + slackU) - fu;
    const float dv = std::clamp(fv, cv - slackV, cv + slackV) - fv;
    fit.position = follow + right * du + up * dv;
    return fit;
}

}  // namespace Quillfence::PlayerBehaviour
