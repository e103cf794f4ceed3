#pragma once

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Quillfence::PlayerBehaviour {

// Fits an orthographic view to a house: the whole box shows, as large as it can, inside the
// largest part of the screen that no HUD control covers, so no button lies over a floor.
class HouseFrame {
public:
    struct Fit {
        // Half the view height, metres.
        float orthographicSize = 0.0f;
        // Where the camera stands: the follow position moved across the view (never along it)
        // just far enough to keep the house inside the free part of the screen.
        engine::Vector3 position;
    };

    // `rotation` is the camera's, `follow` the position the plain follow would take, `screen`
    // the view in pixels and `covered` the HUD's rectangles in the same pixels (bottom-left
    // origin). An empty box leaves `follow` and a size of 0.
    static Fit Frame(const engine::Quaternion& rotation, engine::Vector3 houseMin,
                     engine::Vector3 houseMax, engine::Vector3 follow, engine::Vector2 screen,
                     const std::vector<engine::Rect>& covered);
};

}  // namespace Quillfence::PlayerBehaviour
