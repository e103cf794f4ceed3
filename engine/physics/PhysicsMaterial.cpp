/*
 * Turns the materials of two touching colliders into one friction and one bounciness, and maps
 * materials to and from content fields. Each value is combined by the higher-ranked of the two
 * modes and then clamped to its own range. One name table serves both directions of the mode
 * codec, so a mode added there can be both read and written.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Registration.h"

namespace engine {

namespace {

constexpr float kMaxFriction = 10.0f;

struct CombineName {
    PhysicsMaterialCombine mode;
    const char* name;
};
constexpr CombineName kCombineNames[] = {{PhysicsMaterialCombine::Average, "average"},
                                         {PhysicsMaterialCombine::Minimum, "minimum"},
                                         {PhysicsMaterialCombine::Multiply, "multiply"},
                                         {PhysicsMaterialCombine::Maximum, "maximum"}};

float Combine(PhysicsMaterialCombine a, PhysicsMaterialCombine b, float x, float y) {
    // The enum's numeric order is the ranking, so renumbering it changes results. Average against
    // Minimum gives max(0, 1), which is Minimum, so frictions 0.6 and 0.2 yield 0.2 rather than
    // 0.4.
    switch (std::max(a, b)) {
        case PhysicsMaterialCombine::Average:
            return (x + y) * 0.5f;
        case PhysicsMaterialCombine::Minimum:
            return std::min(x, y);
        case PhysicsMaterialCombine::Multiply:
            return x * y;
        case PhysicsMaterialCombine::Maximum:
            return std::max(x, y);
    }
    // Reached only when the higher mode is none of the four, which is then treated as Multiply.
    return x * y;
}

}  // namespace

// Combine modes are written by name.
template <>
struct FieldCodec<PhysicsMaterialCombine> {
    // Matching is exact and case-sensitive; the target keeps its value when the name is unknown.
    static void Read(PhysicsMaterialCombine& out, const Value& v) {
        const std::string& name = v.AsString();
        for (const CombineName& c : kCombineNames) {
            if (name == c.name) {
                out = c.mode;
                return;
            }
        }
        throw std::runtime_error("unknown combine mode '" + name +
                                 "' (average, minimum, multiply or maximum)");
    }
    static Value Write(PhysicsMaterialCombine in) {
        for (const CombineName& c : kCombineNames)
            if (c.mode == in)
                return Value(c.name);
        return Value(static_cast<int>(in));
    }
};

HS_DEFINE_STRUCT(PhysicsMaterial) {
    c.Field("friction", &PhysicsMaterial::friction)
        .Field("bounciness", &PhysicsMaterial::bounciness)
        .Field("frictionCombine", &PhysicsMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicsMaterial::bounceCombine);
}

PhysicsMaterial PhysicsMaterial::Clamped() const {
    PhysicsMaterial m = *this;
    // Written so that NaN ends at the lower bound.
    m.friction = friction > 0.0f ? std::min(friction, kMaxFriction) : 0.0f;
    m.bounciness = bounciness > 0.0f ? std::min(bounciness, 1.0f) : 0.0f;
    return m;
}

float PhysicsMaterial::CombineFriction(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    // Clamped after combining because a product can leave the range even when both inputs are
    // within it: 10 * 10 = 100 comes out as 10.
    return std::clamp(Combine(a.frictionCombine, b.frictionCombine, a.friction, b.friction), 0.0f,
                      kMaxFriction);
}

float PhysicsMaterial::CombineBounciness(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    // With both inputs in 0..1 no mode leaves that range, so this clamp matters for materials that
    // did not go through Clamped.
    return std::clamp(Combine(a.bounceCombine, b.bounceCombine, a.bounciness, b.bounciness), 0.0f,
                      1.0f);
}

}  // namespace engine
