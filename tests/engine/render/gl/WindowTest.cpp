/*
 * Drives a runtime through a hidden SDL window and checks what reaches the engine. The fixture's
 * tests push events into SDL's queue, call RunFrame so that the loop takes them up, and then read
 * the static Pointer, Screen and Time state, the input system or the window. SDL counts positions
 * from the top left in window units, the engine from the bottom left in pixels, so expected values
 * are flipped and scaled.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Pointer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"
#include "tests/engine/render/gl/HiddenWindow.h"

using namespace engine;

namespace {

// A hidden window driving a runtime; events are pushed into SDL's queue as the system would.
class WindowTest : public ::testing::Test {
protected:
    // The loop is built on the runtime and the window, so it comes after both. Pointer state is
    // static and outlives a runtime, so a press left over from an earlier test is cleared here.
    void SetUp() override {
        window = testkit::OpenHiddenWindow();
        runtime = std::make_unique<Runtime>();
        runtime->GetOrAdd<InputSystem>();
        runtime->GetOrAdd<RenderSystem>().UseWindow(*window);
        loop = std::make_unique<WindowLoop>(*runtime, *window);
        Pointer::Reset();
    }
    // Undone in reverse, so nothing outlives what it was built on.
    void TearDown() override {
        loop.reset();
        runtime.reset();
        window.reset();
    }

    // Motion and button events use different members of the SDL_Event union, so the position goes
    // into the one matching the type; any type but motion is filled in as a left button event. SDL
    // copies the event into its queue, so a local one will do.
    static void PushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Finger positions are fractions of the window from 0 to 1, measured from the top left.
    static void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<WindowLoop> loop;
};

}  // namespace

TEST_F(WindowTest, OpensPortraitWithAGlContextAndSetsTheScreen) {
    // The default size is in window units: at a scale of 2 it makes 1080 x 1920 pixels.
    EXPECT_EQ(window->pixelWidth(), static_cast<int>(540 * window->pixelScale()));
    EXPECT_EQ(window->pixelHeight(), static_cast<int>(960 * window->pixelScale()));
    EXPECT_FALSE(window->contextDescription().empty());
    ASSERT_TRUE(loop->RunFrame());
    EXPECT_EQ(Screen::width(), window->pixelWidth());
    EXPECT_EQ(Screen::height(), window->pixelHeight());
    Image frame;
    EXPECT_TRUE(runtime->GetOrAdd<RenderSystem>().ReadPixels(frame));
    EXPECT_EQ(frame.width, window->pixelWidth());
}

TEST_F(WindowTest, MouseFeedsThePointerInPixelsFromTheBottomLeft) {
    const float scale = window->pixelScale();
    const float height = static_cast<float>(window->pixelHeight());
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    ASSERT_TRUE(loop->RunFrame());
    EXPECT_TRUE(Pointer::down());
    // At scale 1 and height 960, 200 from the top becomes 960 - 200 = 760 from the bottom.
    EXPECT_EQ(Pointer::position(), Vector2(100 * scale, height - 200 * scale));
    PushMouse(SDL_MOUSEMOTION, 110, 150);
    loop->RunFrame();
    // The press is `down` only in the frame that took it up; after that it is merely held.
    EXPECT_TRUE(Pointer::held());
    EXPECT_FALSE(Pointer::down());
    EXPECT_EQ(Pointer::position(), Vector2(110 * scale, height - 150 * scale));
    PushMouse(SDL_MOUSEBUTTONUP, 110, 150);
    loop->RunFrame();
    EXPECT_TRUE(Pointer::up());
    EXPECT_FALSE(Pointer::held());
}

TEST_F(WindowTest, KeyboardTextReachesTheInputOnlyWhileAFieldWantsIt) {
    auto& input = runtime->GetOrAdd<InputSystem>();
    auto pushText = [](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
        SDL_PushEvent(&e);
    };
    auto pushKey = [](SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    };
    ASSERT_TRUE(loop->RunFrame());
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field is focused";
    pushText("1");
    pushKey(SDLK_BACKSPACE);
    loop->RunFrame();
    EXPECT_TRUE(input.textEvents().empty());

    // The loop acts on the request in its next frame, so one runs before any text is pushed.
    input.SetTextInputWanted(true);
    loop->RunFrame();
    EXPECT_TRUE(SDL_IsTextInputActive());
    // The digit and the two-byte UTF-8 character after it must arrive together as one event. With
    // the letter key dropped, four pushes give three events.
    pushText("4\xc3\xa9");
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_a);  // letters come as text, not as keys
    pushKey(SDLK_RETURN);
    loop->RunFrame();
    ASSERT_EQ(input.textEvents().size(), 3u);
    EXPECT_EQ(input.textEvents()[0].text, "4\xc3\xa9");
    EXPECT_EQ(input.textEvents()[1].key, InputSystem::TextKey::Backspace);
    EXPECT_EQ(input.textEvents()[2].key, InputSystem::TextKey::Submit);
    input.SetTextInputWanted(false);
    loop->RunFrame();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowTest, TheFirstFingerIsThePointerAndOthersAreIgnored) {
    const float w = static_cast<float>(window->pixelWidth());
    const float h = static_cast<float>(window->pixelHeight());
    // Finger 7 lands first and stays the pointer. At a height of 960, 0.25 from the top is 720
    // from the bottom.
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    loop->RunFrame();
    EXPECT_TRUE(Pointer::down());
    EXPECT_EQ(Pointer::position(), Vector2(0.25f * w, 0.75f * h));
    PushFinger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
    PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    loop->RunFrame();
    EXPECT_EQ(Pointer::position(), Vector2(0.5f * w, 0.5f * h));
    PushFinger(SDL_FINGERUP, 8, 0.8f, 0.8f);
    loop->RunFrame();
    EXPECT_TRUE(Pointer::held()) << "another finger's lift does not release";
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    loop->RunFrame();
    EXPECT_TRUE(Pointer::up());
    // Losing focus mid-press releases the pointer.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    loop->RunFrame();
    // No button-up event is pushed, so the release seen below can come only from the lost focus.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    loop->RunFrame();
    EXPECT_TRUE(Pointer::up());
}

TEST_F(WindowTest, GameTimeHoldsWhileMinimisedAndTheLoopEndsOnQuit) {
    ASSERT_TRUE(loop->RunFrame());
    const int64_t frames = Time::frameCount();
    const float time = Time::time();
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // RunFrame keeps returning true while minimised, since false means quit, yet neither the frame
    // count nor the time moves.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(loop->RunFrame());
    EXPECT_TRUE(window->suspended());
    EXPECT_EQ(Time::frameCount(), frames);
    EXPECT_EQ(Time::time(), time);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(loop->RunFrame());
    EXPECT_FALSE(window->suspended());
    EXPECT_EQ(Time::frameCount(), frames + 1);
    // The time spent minimised must not arrive as one long step, so the first frame's delta stays
    // within the cap.
    EXPECT_LE(Time::unscaledDeltaTime(), WindowLoop::kMaxFrameTime);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(loop->RunFrame());
    EXPECT_TRUE(window->quitRequested());
}

TEST(Window, RejectsAWrongSize) {
    WindowSettings settings;
    // Only the width is changed, so the exception is due to it alone.
    settings.width = 10;
    EXPECT_THROW(Window::Open(settings), WindowError);
}

TEST_F(WindowTest, ResizingChangesTheScreenAndTheFrame) {
    ASSERT_TRUE(loop->RunFrame());
    // Given in window units: 600 x 800 at a scale of 2 is 1200 x 1600 pixels. The frame after it
    // brings Screen and the picture into line.
    window->SetSize(600, 800);
    loop->RunFrame();
    const float scale = window->pixelScale();
    EXPECT_EQ(window->pixelWidth(), static_cast<int>(600 * scale));
    EXPECT_EQ(window->pixelHeight(), static_cast<int>(800 * scale));
    EXPECT_EQ(Screen::width(), window->pixelWidth());
    EXPECT_EQ(Screen::height(), window->pixelHeight());
    Image frame;
    ASSERT_TRUE(runtime->GetOrAdd<RenderSystem>().ReadPixels(frame));
    EXPECT_EQ(frame.width, window->pixelWidth());
    EXPECT_EQ(frame.height, window->pixelHeight());
    EXPECT_THROW(window->SetSize(20, 800), WindowError);
}
