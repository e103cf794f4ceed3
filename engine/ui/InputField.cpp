/*
 * Holds the edited text and mirrors it into a text component and a placeholder. Typed events,
 * backspace and outside callers all change it through SetText, which filters the input, refreshes
 * the display and then notifies listeners. Focus is recorded both here and in the UI system, so
 * activating and deactivating must keep the two in step.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine {

HS_DEFINE(InputField, "InputField") {
    c.Field("_text", &InputField::text_)
        .Field("_textComponent", &InputField::textComponent_)
        .Field("_placeholder", &InputField::placeholder_)
        .Field("_characterLimit", &InputField::characterLimit_)
        .Field("_onValueChanged", &InputField::onValueChanged_)
        .Field("_onEndEdit", &InputField::onEndEdit_)
        .Method("SetText", &InputField::SetText)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

namespace {

constexpr const char* kCaret = "|";

// Encodes one code point in one to four bytes; U+00E9 takes the second branch and becomes C3 A9.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool Printable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

// `text` without control characters, cut to `limit` code points (0: no limit).
std::string Accepted(std::string_view text, int limit) {
    std::string out;
    int count = 0;
    for (char32_t c : TextLayout::DecodeUtf8(text)) {
        // Dropped characters are skipped before the limit test, so they use up none of it.
        if (!Printable(c))
            continue;
        if (limit > 0 && count == limit)
            break;
        AppendUtf8(c, out);
        ++count;
    }
    return out;
}

// `text` less its last code point.
std::string WithoutLast(const std::string& text) {
    size_t end = text.size();
    while (end > 0) {
        --end;
        // Continuation bytes have the form 10xxxxxx, so the scan stops at the lead byte: 61 C3 A9
        // is cut to 61. Empty text stays empty.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80)
            break;
    }
    return text.substr(0, end);
}

}  // namespace

InputField::InputField() = default;
InputField::~InputField() = default;

void InputField::SetText(std::string text) {
    std::string accepted = Accepted(text, characterLimit_);
    // Unchanged text fires nothing, such as backspace in an empty field or typing at the limit.
    if (accepted == text_)
        return;
    text_ = std::move(accepted);
    Show();
    onValueChanged_.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    // Passing the text through again trims it to the new limit, and listeners hear of it only if
    // it got shorter.
    SetText(text_);
}

void InputField::SetTextComponent(Text* text) {
    textComponent_.Reset(text);
    Show();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_.Reset(placeholder);
    Show();
}

void InputField::ActivateInputField() {
    if (focused_ || !isActiveAndEnabled())
        return;
    focused_ = true;
    UiSystem::Get().SetFocusedField(this);
    Show();
}

void InputField::DeactivateInputField() {
    if (!focused_)
        return;
    // Cleared before any outside call, so a nested call returns at once and onEndEdit fires once
    // per edit.
    focused_ = false;
    if (UiSystem* ui = UiSystem::Find(); ui != nullptr && ui->focusedField() == this)
        ui->SetFocusedField(nullptr);
    Show();
    onEndEdit_.Invoke(text_);
}

void InputField::Type(const std::vector<InputSystem::TextEvent>& events) {
    for (const InputSystem::TextEvent& e : events) {
        // Return or a listener may end the edit partway through the batch; the remaining events
        // are then discarded.
        if (!focused_)
            return;
        if (!e.key) {
            SetText(text_ + e.text);
        } else if (*e.key == InputSystem::TextKey::Backspace) {
            SetText(WithoutLast(text_));
        } else {
            DeactivateInputField();
        }
    }
}

void InputField::OnPointerClick(PointerEventData& data) {
    (void)data;
    ActivateInputField();
}

void InputField::OnEnable() {
    // Filters text that was loaded straight into the field, without firing onValueChanged.
    text_ = Accepted(text_, characterLimit_);
    Show();
}

void InputField::OnDisable() {
    // Ends a running edit, so onEndEdit still fires; an unfocused field does nothing.
    DeactivateInputField();
}

void InputField::Show() {
    if (Text* shown = textComponent_.get())
        shown->SetText(focused_ ? text_ + kCaret : text_);
    if (Graphic* placeholder = placeholder_.get())
        placeholder->SetEnabled(text_.empty() && !focused_);
}

}  // namespace engine
