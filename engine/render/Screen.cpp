/*
 * Keeps the drawing size and pixel scale in file-wide values that SetSize alone changes, turning a
 * scale of zero or below into 1.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int gWidth = 540;
int gHeight = 960;
float gPixelScale = 1.0f;
}  // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}
float Screen::pixelScale() {
    return gPixelScale;
}

void Screen::SetSize(int width, int height, float pixelScale) {
    gWidth = std::max(width, 1);
    gHeight = std::max(height, 1);
    gPixelScale = pixelScale > 0.0f ? pixelScale : 1.0f;
}

}  // namespace engine
