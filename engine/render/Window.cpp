/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into engine state. Open
 * builds the Impl step by step; after that PumpEvents or WaitEvents feeds each event to
 * Impl::Handle, which updates the size and the suspend flags, passes focus changes to Application,
 * and sends pointer and text input to the current Runtime's InputSystem. Mouse and touch share one
 * pointer, so at most one of them holds a press at a time. Positions are converted to pixels from
 * the bottom-left before they leave the window.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace engine {

// Everything SDL-related behind Window. It is created only after the video subsystem has started,
// so its destructor's quit matches that start even when Open throws halfway.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    std::string description;
    int pixelWidth = 0, pixelHeight = 0;
    int pointWidth = 0, pointHeight = 0;
    bool quit = false;
    // Three separate reasons to be suspended, each with its own events, so that clearing one does
    // not hide another that still holds.
    bool minimized = false;
    bool background = false;
    bool hiddenBySystem = false;
    bool mouseDown = false;
    // Meaningful only while fingerDown is true: the one finger that acts as the pointer.
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    bool textInput = false;  // SDL delivers keyboard text (a phone shows its keyboard)

    // Tears down in reverse order of creation: the context goes before the window it was made for,
    // and the video subsystem last. The null checks cover an Open that failed early.
    ~Impl() {
        if (context != nullptr)
            SDL_GL_DeleteContext(context);
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Asks for 3.3 core or ES 3.0 on the existing window. On failure context stays null and gles
    // unchanged, so it can be called again with the other profile.
    bool TryContext(bool es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        context = SDL_GL_CreateContext(window);
        if (context == nullptr)
            return false;
        gles = es;
        return true;
    }

    // Reads both sizes because they differ on high-density displays. Raising each to at least 1
    // keeps the divisions in FromPoints and pixelScale valid when SDL reports 0.
    void UpdateSize() {
        SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
        SDL_GetWindowSize(window, &pointWidth, &pointHeight);
        pixelWidth = std::max(pixelWidth, 1);
        pixelHeight = std::max(pixelHeight, 1);
        pointWidth = std::max(pointWidth, 1);
        pointHeight = std::max(pointHeight, 1);
    }

    // Mouse coordinates are in points from the top-left; the pointer wants pixels from the
    // bottom-left.
    Vector2 FromPoints(int x, int y) const {
        // With 1080 x 1920 pixels over 540 x 960 points both factors are 2, so the point (100,
        // 200) becomes (200, 1920 - 400) = (200, 1520).
        const float sx = static_cast<float>(pixelWidth) / static_cast<float>(pointWidth);
        const float sy = static_cast<float>(pixelHeight) / static_cast<float>(pointHeight);
        return {static_cast<float>(x) * sx,
                static_cast<float>(pixelHeight) - static_cast<float>(y) * sy};
    }

    // Touch coordinates are 0..1 of the window from the top-left.
    Vector2 FromTouch(float x, float y) const {
        // Already a fraction, so only pixels matter: (0.25, 0.25) in a 1080 x 1920 drawable gives
        // (270, 1440).
        return {x * static_cast<float>(pixelWidth), (1.0f - y) * static_cast<float>(pixelHeight)};
    }

    // Looked up for each event rather than kept, since the current Runtime may not exist yet or
    // may change. Adds the InputSystem when the Runtime has none; null without a Runtime.
    static WindowPointer* Pointer() {
        return Runtime::exists() ? &Runtime::Current().GetOrAdd<InputSystem>().window() : nullptr;
    }

    // Ends whichever press is held, and does nothing when none is. The flags are cleared even
    // without a Runtime, so a button-up or finger-up that arrives later is ignored instead of
    // releasing twice.
    void ReleaseAll(Vector2 where) {
        if (!mouseDown && !fingerDown)
            return;
        mouseDown = false;
        fingerDown = false;
        if (WindowPointer* p = Pointer())
            p->Release(where);
    }

    static InputSystem* Input() {
        return Runtime::exists() ? &Runtime::Current().GetOrAdd<InputSystem>() : nullptr;
    }

    // Keyboard text only while a text field is focused.
    void FollowTextInput() {
        InputSystem* input = Input();
        const bool wanted = input != nullptr && input->textInputWanted();
        // SDL is called only on a change, so a field that stays focused does not restart text
        // input every pump.
        if (wanted == textInput)
            return;
        textInput = wanted;
        if (wanted)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

    void Handle(const SDL_Event& e) {
        WindowPointer* pointer = Pointer();
        switch (e.type) {
            case SDL_TEXTINPUT:
                // Text that was queued before input was switched off is dropped here.
                if (InputSystem* input = Input(); input != nullptr && textInput)
                    input->TypeText(e.text.text);
                break;
            case SDL_KEYDOWN: {
                InputSystem* input = Input();
                if (input == nullptr || !textInput)
                    break;
                // Backspace and Enter produce no SDL_TEXTINPUT event, so they are picked out of
                // the key events; other keys are left to the text event.
                const SDL_Keycode key = e.key.keysym.sym;
                if (key == SDLK_BACKSPACE)
                    input->PressTextKey(InputSystem::TextKey::Backspace);
                else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
                    input->PressTextKey(InputSystem::TextKey::Submit);
                break;
            }
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                background = true;
                Application::SetFocused(false);
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                // Focus is not restored here; that waits for SDL_WINDOWEVENT_FOCUS_GAINED.
                background = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateSize();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimized = true;
                        Application::SetFocused(false);
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                        hiddenBySystem = true;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                        hiddenBySystem = false;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        // A maximized window is not minimized either, so both events clear the
                        // flag, and the size is read again because it may have changed.
                        minimized = false;
                        UpdateSize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Application::SetFocused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: {
                        Application::SetFocused(false);
                        // The button may come up over another window and never be reported here,
                        // so a held press is ended now at the last known mouse position.
                        int x = 0, y = 0;
                        SDL_GetMouseState(&x, &y);
                        ReleaseAll(FromPoints(x, y));
                        break;
                    }
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports touches as mouse events marked SDL_TOUCH_MOUSEID; skipping them
                // keeps one tap from pressing twice. A real click is ignored while a finger holds
                // the pointer.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    fingerDown)
                    break;
                mouseDown = true;
                if (pointer)
                    pointer->Press(FromPoints(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // Requires a press that was accepted earlier, so every Release sent from here has
                // its matching button-down.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !mouseDown)
                    break;
                mouseDown = false;
                if (pointer)
                    pointer->Release(FromPoints(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // No button is needed: moves without a press are passed on too, which lets the
                // pointer hover.
                if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown)
                    break;
                if (pointer)
                    pointer->Move(FromPoints(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                // Only the first finger counts. Further ones are ignored until it lifts, and their
                // motion and lifting fail the id check in the cases below.
                if (fingerDown || mouseDown)
                    break;
                fingerDown = true;
                finger = e.tfinger.fingerId;
                if (pointer)
                    pointer->Press(FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (!fingerDown || e.tfinger.fingerId != finger)
                    break;
                if (pointer)
                    pointer->Move(FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (!fingerDown || e.tfinger.fingerId != finger)
                    break;
                fingerDown = false;
                if (pointer)
                    pointer->Release(FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            default:
                break;
        }
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

namespace {

// Both limits are allowed: 64 and 8192 pass, 63 and 8193 throw. Sizes are in window points, so a
// high-density drawable can be larger in pixels.
void CheckSize(int width, int height) {
    if (width < 64 || width > 8192 || height < 64 || height > 8192) {
        throw WindowError("window size " + std::to_string(width) + "x" + std::to_string(height) +
                          " is outside 64..8192");
    }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
    CheckSize(settings.width, settings.height);
    // Touch and mouse are told apart by the window itself.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Throws before an Impl exists, so no matching quit runs for a start that failed.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw WindowError(std::string("no display for a window: ") + SDL_GetError());
    }
    // From here on any throw destroys the Impl, which frees whatever was created so far.
    auto impl = std::make_unique<Impl>();
    // SDL uses these attributes when it creates the window, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The scene is drawn offscreen: the window's own buffer needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi)
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (impl->window == nullptr) {
        throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
    }
    // Desktop GL is tried first and ES only when that fails; the error text comes from the last
    // attempt.
    if (!impl->TryContext(false) && !impl->TryContext(true)) {
        throw WindowError(std::string("neither OpenGL 3.3 core nor OpenGL ES 3.0 is available: ") +
                          SDL_GetError());
    }
    // The swap interval and glGetString both act on the current context, so this must come before
    // them.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    impl->description = std::string(impl->gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " (" +
                        (renderer != nullptr ? renderer : "unknown renderer") + ")";
    // Fills the sizes now, so they are valid before the first event is pumped.
    impl->UpdateSize();
    // SDL starts taking keyboard text on desktops by itself; a focused text field asks for it.
    SDL_StopTextInput();
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

void Window::PumpEvents() {
    // Runs before the queue is drained, so these events are judged by the field focus of this
    // moment.
    impl_->FollowTextInput();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0)
        impl_->Handle(e);
}

void Window::WaitEvents(int timeoutMs) {
    SDL_Event e;
    // The wait takes the event off the queue, so it must be handled here or it would be lost. A
    // negative timeout becomes 0, because SDL would take -1 as waiting forever.
    if (SDL_WaitEventTimeout(&e, std::max(timeoutMs, 0)) != 0)
        impl_->Handle(e);
    PumpEvents();
}

void Window::Present() {
    SDL_GL_SwapWindow(impl_->window);
}

int Window::pixelWidth() const {
    return impl_->pixelWidth;
}
int Window::pixelHeight() const {
    return impl_->pixelHeight;
}
// Taken from the width alone: 1080 pixels over 540 points gives 2.
float Window::pixelScale() const {
    return static_cast<float>(impl_->pixelWidth) / static_cast<float>(impl_->pointWidth);
}
// Stays true once SDL_QUIT has arrived; nothing here resets it.
bool Window::quitRequested() const {
    return impl_->quit;
}
bool Window::suspended() const {
    return impl_->minimized || impl_->background || impl_->hiddenBySystem;
}
bool Window::gles() const {
    return impl_->gles;
}
const std::string& Window::contextDescription() const {
    return impl_->description;
}
void Window::SetSize(int width, int height) {
    CheckSize(width, height);
    SDL_SetWindowSize(impl_->window, width, height);
    // Updates the cached size at once instead of at the next pump; if the system applies the
    // change later, the size event refreshes it again.
    impl_->UpdateSize();
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, title.c_str());
}

}  // namespace engine
