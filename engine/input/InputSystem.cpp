#include "engine/input/InputSystem.h"

#include "engine/input/Pointer.h"

namespace engine {

InputSystem::InputSystem() {
    Pointer::Reset();
}

InputSystem::~InputSystem() {
    Pointer::Reset();
}

void InputSystem::RecordTo(const std::filesystem::path& file) {
    recorder_ = std::make_unique<PointerRecorder>(file);
    recordedFrames_ = 0;
}

void InputSystem::StopRecording() {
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
    textEvents_.swap(typed_);
    // The window's events are consumed even while another source feeds the pointer.
    const PointerSample fromWindow = window_.Sample();
    const PointerSample sample = source_ ? source_->Sample() : fromWindow;
    Pointer::Feed(sample);
    if (recorder_)
        recorder_->Record(recordedFrames_++, sample);
}

}  // namespace engine
