#pragma once
#include <memory>

#include "engine/render/Window.h"

namespace testkit {

// A hidden window without vsync, so that frames go as fast as the test steps them. Throws
// WindowError where no window can open.
inline std::unique_ptr<engine::Window> OpenHiddenWindow() {
    engine::WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    return engine::Window::Open(settings);
}

}  // namespace testkit
