#pragma once
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;
class Text;

/// A one-line text field. A click focuses it; while focused it takes the typed text and the
/// editing keys from the input system (backspace deletes the last character, return ends the
/// edit), shows the text with a caret in its text component, and shows its placeholder while
/// the text is empty. A press anywhere else ends the edit. Control characters are dropped and
/// the character limit bounds the length.
class InputField : public Component, public PointerHandler {
    HS_OBJECT(InputField, Component)

    InputField();
    ~InputField() override;

    const std::string& text() const { return text_; }
    /// Keeps what a field accepts (no control characters, at most the limit); a change fires
    /// onValueChanged.
    void SetText(std::string text);
    /// Most characters (code points) the text holds; 0 means no limit, >= 0.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* text);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* placeholder);
    CallbackList<std::string>& onValueChanged() { return onValueChanged_; }
    /// Fired with the text when the edit ends (return, a press elsewhere, disabling).
    CallbackList<std::string>& onEndEdit() { return onEndEdit_; }

    bool isFocused() const { return focused_; }
    /// Focuses the field (ending the edit of any other).
    void ActivateInputField();
    /// Ends the edit, if focused.
    void DeactivateInputField();
    /// Applies a frame's typing; the UI system calls it for the focused field.
    void Type(const std::vector<InputSystem::TextEvent>& events);

    uint32_t pointerEvents() const override { return kClick; }
    void OnPointerClick(PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Show();

    std::string text_;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    int characterLimit_ = 0;
    CallbackList<std::string> onValueChanged_;
    CallbackList<std::string> onEndEdit_;

    bool focused_ = false;
};

}  // namespace engine
