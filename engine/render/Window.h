#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/math/Vector2.h"

namespace engine {

/// Thrown when no window or GL context can be had (no display, no GL 3.3 / GLES 3 driver).
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How the game window opens.
struct WindowSettings {
    std::string title = "Houseshatter";
    /// Client area in screen points (not pixels); 64..8192. Portrait by default.
    int width = 540;
    /// Client area height in screen points; 64..8192.
    int height = 960;
    /// The user may resize the window; the renderer follows the new size.
    bool resizable = true;
    /// Ask for a full-resolution drawable on high-DPI displays (pixels may exceed points).
    bool highDpi = true;
    /// Create the window hidden (screenshots and tests); game time still runs while it is.
    bool hidden = false;
    /// Wait for the display's refresh in Present (caps the frame rate at the display's).
    bool vsync = true;
};

/// The SDL window with its GL context. Its event pump feeds the primary pointer (mouse or the
/// first finger, in drawable pixels from the bottom-left corner) and reports when the window is
/// minimised or sent to the background, so the frame loop can hold game time; it keeps
/// `Application::isFocused()` up to date so the game can pause when the player looks away.
class Window {
public:
    /// Opens the window and makes its GL context current: OpenGL 3.3 core, else OpenGL ES 3.0.
    /// Throws WindowError saying why when neither can be had.
    static std::unique_ptr<Window> Open(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles every pending event: pointer, keyboard text for a focused text field, resize,
    /// minimise/restore, quit.
    void PumpEvents();
    /// Blocks until an event arrives or `timeoutMs` passes, then pumps; for a minimised window.
    void WaitEvents(int timeoutMs);
    /// Shows the frame drawn into the default framebuffer.
    void Present();

    /// Drawable size in pixels (points times the display's scale).
    int pixelWidth() const;
    int pixelHeight() const;
    /// Pixels per point (1 on ordinary displays, 2 on most high-DPI ones).
    float pixelScale() const;
    /// True after the user asked to close the window (or the app was told to quit).
    bool quitRequested() const;
    /// True while minimised, hidden by the system or in the background: hold game time then.
    bool suspended() const;
    /// True when the context is OpenGL ES (shaders use the ES dialect then).
    bool gles() const;
    /// "OpenGL 3.3 core (<driver renderer>)" or "OpenGL ES 3.0 (...)".
    const std::string& contextDescription() const;

    /// Window caption.
    void SetTitle(const std::string& title);
    /// Resizes the client area to `width` x `height` points (64..8192 each; throws WindowError
    /// otherwise). The drawable follows once the system has applied it (see PumpEvents).
    void SetSize(int width, int height);

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
