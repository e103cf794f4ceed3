/*
 * Chooses one pointer sample per frame, from the window or from an installed source, feeds it to
 * the static Pointer and hands the same sample to the recorder. Typed text is queued between
 * frames and published by BeginFrame.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Time.h"
#include "engine/input/Pointer.h"

namespace engine {

InputSystem::InputSystem() {
    Pointer::Reset();
}

InputSystem::~InputSystem() {
    Pointer::Reset();
}

void InputSystem::RecordTo(const std::filesystem::path& file, const PointerRecordingStart& start) {
    recorder_ = std::make_unique<PointerRecorder>(file, start);
    recordedFrames_ = 0;
}

void InputSystem::RecordCheck(uint64_t value) {
    // recordedFrames_ already counts the frame just run, so after 5 recorded frames the check
    // belongs to frame 4.
    if (recorder_ && recordedFrames_ > 0)
        recorder_->Check(recordedFrames_ - 1, value);
}

void InputSystem::StopRecording() {
    if (recorder_)
        recorder_->End(recordedFrames_);
    recorder_.reset();
}

void InputSystem::TypeText(std::string utf8) {
    if (!utf8.empty())
        typed_.push_back({std::move(utf8), std::nullopt});
}

void InputSystem::PressTextKey(TextKey key) {
    typed_.push_back({{}, key});
}

void InputSystem::BeginFrame() {
    textEvents_.clear();
    // The swap leaves typed_ empty, so text arriving during this frame waits for the next one.
    textEvents_.swap(typed_);
    // The window's events are consumed even while another source feeds the pointer.
    const PointerSample fromWindow = window_.Sample();
    PointerSample sample = source_ ? source_->Sample() : fromWindow;
    if (source_ && source_->yieldsToWindow()) {
        if (fromWindow.pressed && !personHolds_) {
            personHolds_ = true;
            // The source's own hold ends first, so that the person's press starts afresh.
            if (fed_.pressed)
                sample = {false, fed_.position};
            else
                sample = fromWindow;
        } else if (personHolds_) {
            // The release itself is still taken from the window; the flag then drops, and the
            // source feeds again from the next frame.
            sample = fromWindow;
            personHolds_ = fromWindow.pressed;
        }
    }
    fed_ = sample;
    Pointer::Feed(sample);
    if (recorder_)
        recorder_->Record(recordedFrames_++, sample, Time::unscaledDeltaTime());
}

}  // namespace engine
