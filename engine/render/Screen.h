#pragma once

namespace engine {

/// Size of what the game draws into: the window's drawable in pixels, or the headless target
/// (540 x 960 unless the render system is told otherwise).
class Screen {
public:
    static int width();
    static int height();
    /// Pixels per screen point (1 headless and on ordinary displays).
    static float pixelScale();

    /// The render system sets it from its target (on UseWindow, UseHeadless and every frame);
    /// with a render system, change the size through RenderSystem::UseHeadless instead.
    /// Both sides at least 1 pixel (smaller values are raised to 1).
    static void SetSize(int width, int height, float pixelScale = 1.0f);
};

}  // namespace engine
