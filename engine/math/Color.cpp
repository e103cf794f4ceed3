/*
 * Streams the components in order, so red prints as RGBA(1, 0, 0, 1).
 */
#include "engine/math/Color.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace engine
