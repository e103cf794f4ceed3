#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace engine {
class Collider;
class MeshFilter;
}  // namespace engine

namespace New_Logic::Entity::AI {

// Eyes for a behaviour: a cone in front of its object, limited in reach, in horizontal angle
// and in height, and blocked by walls. Scans a fixed number of times per second and hands out
// the nearest object of the last scan.
class AISensor : public engine::Behaviour {
    HS_OBJECT(AISensor, engine::Behaviour)

    static constexpr int kBufferSize = 50;

    ~AISensor() override;

    float Distance() const { return distance; }
    float Angle() const { return angle; }
    // The mesh that draws his view on the floor (may be null); read-only.
    engine::MeshFilter* view() const { return _view.get(); }
    // The objects of the last scan, once per collider that passed; destroyed ones test false.
    const std::vector<engine::Ref<engine::GameObject>>& ObjectsInSight() const {
        return objectsInSight;
    }
    // Colliders the last scan query returned (at most kBufferSize).
    int32_t Count() const { return count; }

    void Start() override;
    void Update() override;

    // Queries the colliders in reach and keeps the objects that pass IsInSight.
    void Scan();
    // Within the height band, the cone's half-angle and with a clear line at half the band's
    // height above the sensor.
    bool IsInSight(const engine::GameObject& object) const;
    // The object of the last scan nearest to the sensor now (the first of equals), or null.
    engine::GameObject* GetObjectInSight() const;
    // Copies the objects in sight on layer `layerName`, in order, into `buffer` until it is
    // full; returns how many were copied.
    int32_t Filter(std::span<engine::GameObject*> buffer, std::string_view layerName) const;
    // The first object in sight on layer `layerName`, or null.
    void Filter(engine::GameObject*& buffer, std::string_view layerName) const;
    // Take effect at the next scan.
    void UpdateDistance(float newDistance);
    void UpdateAngle(float newAngle);

private:
    void HandleScan();

    // Reach, metres: the radius of the scan sphere.
    float distance = 10.0f;
    // Half-angle of the cone, degrees.
    float angle = 30.0f;
    // How far above the sensor an object may be, metres.
    float height = 1.0f;
    // How far below the sensor an object may be, metres.
    float heightOffset = 1.0f;
    int32_t scanFrequency = 30;
    int scanLayers = 0;
    int occlusionLayers = 0;
    // Shows the cone in play, when given: the wedge goes into this filter.
    engine::Ref<engine::MeshFilter> _view;
    // The wedge of `distance`, `angle` and `height`, built at the first-frame call.
    std::unique_ptr<engine::Mesh> mesh;

    std::vector<engine::Ref<engine::GameObject>> objectsInSight;
    std::array<engine::Collider*, kBufferSize> colliders{};
    int32_t count = 0;
    float scanInterval = 0.0f;
    float scanTimer = 0.0f;
};

}  // namespace New_Logic::Entity::AI
