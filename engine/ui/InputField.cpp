#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine {

HS_DEFINE(InputField, "InputField") {
    c.Field("_text", &InputField::_text)
        .Field("_textComponent", &InputField::_textComponent)
        .Field("_placeholder", &InputField::_placeholder)
        .Field("_characterLimit", &InputField::_characterLimit)
        .Field("_onValueChanged", &InputField::_onValueChanged)
        .Field("_onEndEdit", &InputField::_onEndEdit)
        .Method("SetText", &InputField::SetText)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

namespace {

constexpr const char* kCaret = "|";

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
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80)
            break;
    }
    return text.substr(0, end);
}

}  // namespace

InputField::InputField() = default;
InputField::~InputField() = default;

void InputField::SetText(std::string text) {
    std::string accepted = Accepted(text, _characterLimit);
    if (accepted == _text)
        return;
    _text = std::move(accepted);
    Show();
    _onValueChanged.Invoke(_text);
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = std::max(0, limit);
    SetText(_text);
}

void InputField::SetTextComponent(Text* text) {
    _textComponent.Reset(text);
    Show();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    _placeholder.Reset(placeholder);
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
    focused_ = false;
    if (UiSystem* ui = UiSystem::Find(); ui != nullptr && ui->focusedField() == this)
        ui->SetFocusedField(nullptr);
    Show();
    _onEndEdit.Invoke(_text);
}

void InputField::Type(const std::vector<InputSystem::TextEvent>& events) {
    for (const InputSystem::TextEvent& e : events) {
        if (!focused_)
            return;
        if (!e.key) {
            SetText(_text + e.text);
        } else if (*e.key == InputSystem::TextKey::Backspace) {
            SetText(WithoutLast(_text));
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
    _text = Accepted(_text, _characterLimit);
    Show();
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::Show() {
    if (Text* shown = _textComponent.get())
        shown->SetText(focused_ ? _text + kCaret : _text);
    if (Graphic* placeholder = _placeholder.get())
        placeholder->SetEnabled(_text.empty() && !focused_);
}

}  // namespace engine
