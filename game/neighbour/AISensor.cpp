/*
 * Finds what the sensor's owner can see by running a physics query at a limited rate and filtering
 * the hits by height, angle and line of sight. Update drives the timer, Scan rebuilds the list of
 * seen objects, and the lookups read that list without querying again, so their answers are as old
 * as the last scan. The list holds references that may die between scans, so each lookup skips
 * dead ones.
 */
#include "game/neighbour/AISensor.h"

#include <limits>

#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "game/level/GameLayers.h"
#include "game/neighbour/MeshTools.h"

namespace New_Logic::Entity::AI {

HS_DEFINE(AISensor, "AISensor") {
    c.Field("distance", &AISensor::distance)
        .Field("angle", &AISensor::angle)
        .Field("height", &AISensor::height)
        .Field("heightOffset", &AISensor::heightOffset)
        .Field("scanFrequency", &AISensor::scanFrequency)
        .Field("scanLayers", &AISensor::scanLayers)
        .Field("occlusionLayers", &AISensor::occlusionLayers)
        .Field("_view", &AISensor::_view)
        .Method("Scan", &AISensor::Scan)
        .Method("UpdateDistance", &AISensor::UpdateDistance)
        .Method("UpdateAngle", &AISensor::UpdateAngle);
}

AISensor::~AISensor() = default;

void AISensor::Start() {
    // Frequency 0 gives an infinite interval: one scan on the first tick, then none.
    scanInterval = 1.0f / static_cast<float>(scanFrequency);
    // Built once from the values at this moment; later calls to UpdateDistance or UpdateAngle
    // change the scan but not this mesh.
    mesh = MeshTools::CreateWedgeMesh(distance, angle, height);
    if (engine::MeshFilter* view = _view.get()) {
        view->SetSharedMesh(mesh.get());
    }
}

void AISensor::Update() {
    HandleScan();
}

void AISensor::HandleScan() {
    scanTimer -= engine::Time::deltaTime();
    if (scanTimer < 0.0f) {
        // Adding the interval instead of restarting from it keeps the average rate: at 30 scans
        // per second a timer at -0.010 becomes about 0.023, so the next scan comes sooner. A long
        // frame still scans only once.
        scanTimer += scanInterval;
        Scan();
    }
}

void AISensor::Scan() {
    // The array bounds the query, so colliders beyond its 50 slots are never examined. Trigger
    // colliders count as hits too.
    count = engine::Physics::OverlapSphereNonAlloc(transform()->position(), distance, colliders,
                                                   scanLayers,
                                                   engine::QueryTriggerInteraction::Collide);
    objectsInSight.clear();
    for (int32_t i = 0; i < count; ++i) {
        engine::GameObject* object = colliders[static_cast<size_t>(i)]->gameObject();
        if (IsInSight(*object)) {
            objectsInSight.emplace_back(object);
        }
    }
}

// Does not test the distance itself; Scan has already limited that through the sphere, which
// touches colliders, while this works on the object's position. The cheap height and angle tests
// come before the physics query.
bool AISensor::IsInSight(const engine::GameObject& object) const {
    const engine::Vector3 origin = transform()->position();
    const engine::Vector3 target = object.transform()->position();
    const float dy = target.y - origin.y;
    if (dy < 0.0f && -dy > heightOffset) {
        return false;
    }
    if (dy > height) {
        return false;
    }
    // Dropping the height difference keeps a target above or below from widening the angle. The
    // limit applies to each side of forward, so 30 accepts a 60 degree fan.
    const engine::Vector3 direction(target.x - origin.x, 0.0f, target.z - origin.z);
    if (engine::Vector3::Angle(direction, transform()->forward()) > angle) {
        return false;
    }
    // Both ends use the same height, so the line is level: with the sensor at y = 0 and height 1
    // it runs at 0.5, and an obstacle lower than that does not block the view.
    const float eye = origin.y + height * 0.5f;
    return !engine::Physics::Linecast({origin.x, eye, origin.z}, {target.x, eye, target.z},
                                      occlusionLayers);
}

engine::GameObject* AISensor::GetObjectInSight() const {
    const engine::Vector3 origin = transform()->position();
    engine::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const engine::Ref<engine::GameObject>& seen : objectsInSight) {
        engine::GameObject* object = seen.get();
        if (object == nullptr) {
            continue;
        }
        const float d = engine::Vector3::Distance(object->transform()->position(), origin);
        if (d < best) {
            best = d;
            nearest = object;
        }
    }
    return nearest;
}

int32_t AISensor::Filter(std::span<engine::GameObject*> buffer, std::string_view layerName) const {
    const int layer = GameLayers::NameToLayer(layerName);
    size_t copied = 0;
    for (const engine::Ref<engine::GameObject>& seen : objectsInSight) {
        // Tested before the write, so an empty buffer gives 0 and a full one is not overrun.
        if (copied == buffer.size()) {
            break;
        }
        engine::GameObject* object = seen.get();
        if (object != nullptr && object->layer() == layer) {
            buffer[copied++] = object;
        }
    }
    return static_cast<int32_t>(copied);
}

void AISensor::Filter(engine::GameObject*& buffer, std::string_view layerName) const {
    engine::GameObject* first = nullptr;
    Filter(std::span<engine::GameObject*>(&first, 1), layerName);
    // Assigned even without a match, so the caller's old pointer is replaced by null.
    buffer = first;
}

void AISensor::UpdateDistance(float newDistance) {
    distance = newDistance;
}

void AISensor::UpdateAngle(float newAngle) {
    angle = newAngle;
}

}  // namespace New_Logic::Entity::AI
