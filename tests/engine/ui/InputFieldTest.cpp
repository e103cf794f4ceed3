/*
 * Drives a text field through focus, typing, deletion and the end of an edit. The fixture builds a
 * field with two Text children, one for the typed text and one for the hint, and records the text
 * of each finished edit in `ended`. Input goes to the input system first and a frame is stepped
 * after it, so expectations belong after that step. The tests compare the stored text, which stays
 * plain, with the displayed text, which carries a caret during an edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {
namespace {

/// A field with its text and placeholder, and a button-sized image elsewhere on the canvas.
class InputFieldTest : public UiFixture {
protected:
    InputFieldTest() {
        RectTransform* box = Box("Field", {300, 1000}, {300, 100});
        box->gameObject()->AddComponent<UiImage>();
        field = box->gameObject()->AddComponent<InputField>();
        shown = Element("Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, box->transform())
                    ->gameObject()
                    ->AddComponent<Text>();
        hint = Element("Hint", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, box->transform())
                   ->gameObject()
                   ->AddComponent<Text>();
        hint->SetText("level");
        field->SetTextComponent(shown);
        field->SetPlaceholder(hint);
        field->onEndEdit().AddListener([this](std::string text) { ended.push_back(text); });
        Box("Elsewhere", {800, 400}, {100, 100})->gameObject()->AddComponent<UiImage>();
        rt.Step(1.0f / 60.0f);
    }
    InputSystem& input() { return rt.GetOrAdd<InputSystem>(); }
    void Type(const std::string& text) {
        input().TypeText(text);
        rt.Step(1.0f / 60.0f);
    }
    void Press(InputSystem::TextKey key) {
        input().PressTextKey(key);
        rt.Step(1.0f / 60.0f);
    }

    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, AClickFocusesAndTypingEditsUntilReturn) {
    Type("7");
    EXPECT_EQ(field->text(), "") << "typing reaches only a focused field";
    EXPECT_FALSE(input().textInputWanted());
    EXPECT_TRUE(hint->enabled());

    Tap({300, 1000});
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(input().textInputWanted()) << "the window takes keyboard text now";
    Type("1");
    Type("2");
    // The "7" typed before the field had focus was dropped, not kept for later, or this would read
    // "712".
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(shown->text(), "12|") << "a caret while editing";
    EXPECT_FALSE(hint->enabled());
    Press(InputSystem::TextKey::Backspace);
    EXPECT_EQ(field->text(), "1");
    Press(InputSystem::TextKey::Submit);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(input().textInputWanted());
    EXPECT_EQ(shown->text(), "1");
    EXPECT_EQ(ended, (std::vector<std::string>{"1"}));

    // A press anywhere else ends the edit too; one on the field keeps it.
    Tap({300, 1000});
    // The field is 300 x 100 around (300, 1000), so it spans x 150..450 and y 950..1050, and this
    // second tap lands inside it.
    Tap({320, 990});
    EXPECT_TRUE(field->isFocused());
    Tap({800, 400});
    EXPECT_FALSE(field->isFocused());
    // Submit ended the first edit and the tap elsewhere the second; the repeated tap on the field
    // added none.
    EXPECT_EQ(ended.size(), 2u);
    field->ActivateInputField();
    field->gameObject()->SetActive(false);
    EXPECT_FALSE(field->isFocused()) << "a hidden field takes no typing";
}

TEST_F(InputFieldTest, KeepsOnlyPrintableTextWithinItsLimit) {
    struct Row {
        const char* typed;
        int limit;
        int backspaces;
        const char* kept;
    };
    // A limit of 0 means no limit, as "42" is kept whole. The split literals keep the 9 out of the
    // hex escape before it, because an escape takes in every hex digit that follows.
    const Row rows[] = {
        {"42", 0, 0, "42"},
        {"1\n2\t3\x7f", 0, 0, "123"},  // control characters are dropped
        {"12345", 3, 0, "123"},
        {"caf\xc3\xa9", 0, 1, "caf"},  // backspace takes a whole character
        {"\xe2\x82\xac", 0, 0, "\xe2\x82\xac"},
        {"\xff"
         "9",
         0, 0,
         "\xef\xbf\xbd"
         "9"},  // a malformed byte shows as a replacement
        {"", 0, 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // The rows share one field, so text and limit are reset first; otherwise a row would start
        // from what the previous one kept.
        field->SetText("");
        field->SetCharacterLimit(row.limit);
        field->ActivateInputField();
        Type(row.typed);
        for (int i = 0; i < row.backspaces; ++i)
            Press(InputSystem::TextKey::Backspace);
        EXPECT_EQ(field->text(), row.kept);
        field->DeactivateInputField();
    }
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->text(), "") << "the last row left it empty";
    // The limit also cuts text set by code: four characters become two.
    field->SetText("1234");
    EXPECT_EQ(field->text(), "12");
}

}  // namespace
}  // namespace engine
