#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/input/PointerRecorder.h"
#include "engine/input/PointerSource.h"
#include "engine/input/WindowPointer.h"

namespace engine {

/// Feeds `Pointer` at the start of every frame from the current source: the window's pointer
/// unless a script or a replay is in use. Optionally records the stream.
///
///     auto& input = Runtime::Current().GetOrAdd<InputSystem>();
///     auto& pointer = input.Use<ScriptedPointer>();   // tests, headless runs, the bot
///     pointer.Drag(0, {540, 400}, {540, 900}, 30);
///
/// The window pushes its mouse and touch events into `window()`, and its typed text into
/// TypeText / PressTextKey; scripts and tests type through the same calls. A source that yields
/// to the window (the bot) gives way while a person presses: their press wins until its release.
class InputSystem : public Subsystem {
public:
    InputSystem();
    ~InputSystem() override;

    /// Makes a new `T` (a PointerSource) the source from the next frame on.
    template <class T, class... Args>
    T& Use(Args&&... args) {
        auto source = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *source;
        source_ = std::move(source);
        return ref;
    }
    /// Goes back to the window's pointer.
    void UseWindow() { source_.reset(); }
    /// The events of the window's mouse and touch.
    WindowPointer& window() { return window_; }

    /// Keyboard input for a focused text field, delivered with the next frame.
    enum class TextKey { Backspace, Submit };
    struct TextEvent {
        std::string text;  ///< UTF-8 typed, empty for a key
        std::optional<TextKey> key;
    };
    void TypeText(std::string utf8);
    void PressTextKey(TextKey key);
    /// What was typed since the frame before this one, in order.
    const std::vector<TextEvent>& textEvents() const { return textEvents_; }
    /// Set while a text field is focused: the window takes keyboard text (and a phone shows
    /// its keyboard) only then.
    bool textInputWanted() const { return textInputWanted_; }
    void SetTextInputWanted(bool wanted) { textInputWanted_ = wanted; }

    /// Records every later frame's pointer and time step to `file` (frame 0 is the next
    /// frame), after what the run starts from; throws std::runtime_error naming the file when
    /// it cannot be created.
    void RecordTo(const std::filesystem::path& file, const PointerRecordingStart& start = {});
    /// Records `value` as computed after the last recorded frame; nothing when not recording.
    void RecordCheck(uint64_t value);
    /// Ends the recording with the count of frames recorded.
    void StopRecording();

    void BeginFrame() override;

private:
    WindowPointer window_;
    std::unique_ptr<PointerSource> source_;
    std::unique_ptr<PointerRecorder> recorder_;
    int64_t recordedFrames_ = 0;
    std::vector<TextEvent> typed_;  // since the last frame began
    std::vector<TextEvent> textEvents_;
    bool textInputWanted_ = false;
    /// A person's press has taken the pointer from a yielding source until its release.
    bool personHolds_ = false;
    PointerSample fed_;
};

}  // namespace engine
