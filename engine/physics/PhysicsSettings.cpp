/*
 * Registers the physics settings with the reflection system, which maps each project-file key to a
 * member, and gives the layer matrix a codec of its own. The codec turns the matrix into a list of
 * layer pairs and back, so a project file names just the exceptions.
 */
#include "engine/physics/PhysicsSettings.h"

#include <stdexcept>
#include <string>

#include "engine/core/Registration.h"

namespace engine {

/// The matrix as the list of [a, b] layer pairs that do not collide.
template <>
struct FieldCodec<LayerCollisionMatrix> {
    // Fills a local matrix and assigns it at the end, so a bad entry throws and leaves the target
    // as it was.
    static void Read(LayerCollisionMatrix& out, const Value& v) {
        LayerCollisionMatrix m;
        const auto& pairs = v.AsArray();
        for (size_t i = 0; i < pairs.size(); ++i) {
            const auto& pair = pairs[i].AsArray();
            if (pair.size() != 2)
                throw std::runtime_error("[" + std::to_string(i) + "]: expected a pair of layers");
            int a = 0, b = 0;
            FieldCodec<int>::Read(a, pair[0]);
            FieldCodec<int>::Read(b, pair[1]);
            try {
                m.Set(a, b, false);
            } catch (const std::out_of_range& e) {
                // Puts the pair's index before the range error: a bad third pair reads "[2]: ...".
                throw std::runtime_error("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        out = m;
    }
    static Value Write(const LayerCollisionMatrix& in) {
        Value::Array pairs;
        // Starting b at a writes each unordered pair once, a layer with itself included: [6, 7]
        // but not [7, 6].
        for (int a = 0; a < LayerCollisionMatrix::kLayers; ++a)
            for (int b = a; b < LayerCollisionMatrix::kLayers; ++b)
                if (!in.Collides(a, b))
                    pairs.push_back(Value(Value::Array{Value(double(a)), Value(double(b))}));
        return Value(std::move(pairs));
    }
};

HS_DEFINE_STRUCT(PhysicsSettings) {
    c.Field("gravity", &PhysicsSettings::gravity)
        .Field("layerCollisionMatrix", &PhysicsSettings::layerCollisionMatrix)
        .Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers)
        .Field("solverIterations", &PhysicsSettings::solverIterations)
        .Field("sleepLinearVelocity", &PhysicsSettings::sleepLinearVelocity)
        .Field("sleepAngularVelocity", &PhysicsSettings::sleepAngularVelocity)
        .Field("sleepTime", &PhysicsSettings::sleepTime)
        .Field("contactOffset", &PhysicsSettings::contactOffset);
}

}  // namespace engine
