#pragma once

#include <iosfwd>

#include "engine/math/Vector2.h"

namespace engine {

// Axis-aligned rectangle from corner (x, y) spanning width and height; the min/max accessors
// also hold for a negative size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return Mathf::Min(x, x + width); }
    constexpr float yMin() const { return Mathf::Min(y, y + height); }
    constexpr float xMax() const { return Mathf::Max(x, x + width); }
    constexpr float yMax() const { return Mathf::Max(y, y + height); }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // Minimum edges inclusive, maximum edges exclusive.
    bool Contains(Vector2 p) const {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    // True when the interiors intersect.
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // Point at normalised coordinates (0..1 across each axis, clamped).
    Vector2 NormalizedToPoint(Vector2 n) const {
        return {Mathf::Lerp(x, x + width, n.x), Mathf::Lerp(y, y + height, n.y)};
    }
    // Normalised coordinates of p, clamped to 0..1; 0 on a degenerate axis.
    Vector2 PointToNormalized(Vector2 p) const {
        return {Mathf::InverseLerp(x, x + width, p.x), Mathf::InverseLerp(y, y + height, p.y)};
    }

    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

std::ostream& operator<<(std::ostream& os, const Rect& r);

}  // namespace engine
