#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Quillfence::PlayerBehaviour {

// Walls, stairs and upper floors between the camera and a character turn see-through while
// they hide him, and solid again once he has walked out from behind them.
class OccluderFade : public engine::Behaviour {
    HS_OBJECT(OccluderFade, engine::Behaviour)

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // True when the box lies on the line of sight from `eye` along `direction` (unit length)
    // within `distance` metres; a box holding `eye` does not count.
    static bool Hides(const engine::Bounds& box, engine::Vector3 eye, engine::Vector3 direction,
                      float distance);

private:
    struct Part {
        engine::Ref<engine::Renderer> renderer;
        std::vector<engine::Ref<engine::Material>> solid;
        std::vector<std::unique_ptr<engine::Material>> faded;
        // 1 solid .. _alpha see-through.
        float alpha = 1.0f;
        // The box last tested and whether it hid a character then.
        engine::Bounds box;
        bool hidden = false;
        bool tested = false;
    };

    // A line from a point of a character's body back toward the camera.
    struct Sightline {
        engine::Vector3 from;
        engine::Vector3 direction;
        float distance;
        // The line's box, grown by a margin: a part outside it cannot lie on the line.
        engine::Vector3 lo;
        engine::Vector3 hi;
    };

    // The lines of this frame, from every character in sight; false when they are exactly
    // last frame's.
    bool LookFromTargets();
    bool Hidden(const engine::Bounds& box) const;
    void Show(Part& part, float alpha);

    engine::Ref<engine::Camera> _camera;
    // The characters kept in sight.
    std::vector<engine::Ref<engine::Transform>> _targets;
    // Roots whose renderers may be faded (the house's walls and floors).
    std::vector<engine::Ref<engine::Transform>> _occluders;
    // Opacity of a hiding part, 0..1.
    float _alpha = 0.3f;
    // Seconds a part takes to fade out or back in; > 0.
    float _fadeSeconds = 0.2f;

    std::vector<Part> _parts;
    std::vector<Sightline> _sightlines;
    std::vector<Sightline> _lastSightlines;
};

}  // namespace Quillfence::PlayerBehaviour
