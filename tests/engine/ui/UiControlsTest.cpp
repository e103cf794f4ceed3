/*
 * Checks the controls that turn pointer input or content into values and rectangles: slider,
 * joystick, layout groups and size fitter. The fixtures build each control from plain rectangles,
 * then the tests drive it in two ways: by direct calls, which take effect at once, and by scripted
 * pointer events, which need one stepped frame per event. Layout has to run before positions are
 * read or a pointer is measured against a rectangle. The last test needs no canvas and looks up by
 * name the classes, fields and methods that scene files refer to.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Registration.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {
namespace {

class SliderTest : public UiFixture {
protected:
    SliderTest() {
        track = Box("Slider", {540, 300}, {600, 40});
        track->gameObject()->AddComponent<UiImage>();
        RectTransform* area =
            Element("Fill Area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, track->transform());
        // The fill starts with both x anchors at 0 and no size of its own, so its width comes only
        // from the anchors that the slider moves inside the full-size area.
        fill = Element("Fill", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, area->transform());
        slider = track->gameObject()->AddComponent<Slider>();
        slider->SetFillRect(fill);
        // The listener is added last and collects the notified values in order, so a test can also
        // see when no notification was sent.
        slider->onValueChanged().AddListener([this](float v) { changes.push_back(v); });
    }
    RectTransform* track;
    RectTransform* fill;
    Slider* slider;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValueIsClampedAndTheFillFollowsIt) {
    slider->SetValue(0.25f);
    EXPECT_EQ(fill->anchorMax(), Vector2(0.25f, 1));
    // A quarter of the 600 wide track is 150.
    EXPECT_NEAR(canvas->ScreenRect(*fill).width, 150, 1e-3);
    // The range is still 0..1 here, so 4 is stored, and notified, as 1.
    slider->SetValue(4);
    EXPECT_EQ(slider->value(), 1.0f);
    slider->SetValue(1);  // no change, no notification
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_EQ(fill->anchorMax(), Vector2(0.5f, 1));

    struct Case {
        SliderDirection direction;
        Vector2 anchorMin, anchorMax;
    };
    // The value is still 0.5 from above, so changing the direction alone must move the anchors.
    // The fill keeps the edge where the direction starts and stays full across it: RightToLeft
    // covers x 0.5..1.
    const Case cases[] = {
        {SliderDirection::LeftToRight, {0, 0}, {0.5f, 1}},
        {SliderDirection::RightToLeft, {0.5f, 0}, {1, 1}},
        {SliderDirection::BottomToTop, {0, 0}, {1, 0.5f}},
        {SliderDirection::TopToBottom, {0, 0.5f}, {1, 1}},
    };
    for (const Case& c : cases) {
        slider->SetDirection(c.direction);
        EXPECT_EQ(fill->anchorMin(), c.anchorMin) << int(c.direction);
        EXPECT_EQ(fill->anchorMax(), c.anchorMax) << int(c.direction);
    }
    slider->SetDirection(SliderDirection::LeftToRight);
    slider->SetMaxValue(10);
    slider->SetMinValue(2);
    slider->SetWholeNumbers(true);
    // Whole numbers round 6.6 to 7. The normalized value counts from the minimum: (7 - 2) / (10 -
    // 2) = 5/8.
    slider->SetValue(6.6f);
    EXPECT_EQ(slider->value(), 7.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 5.0f / 8.0f);
    slider->SetValue(-5);
    EXPECT_EQ(slider->value(), 2.0f);
    EXPECT_EQ(slider->normalizedValue(), 0.0f);
}

TEST_F(SliderTest, LoadedValuesShowOnceEnabledAndDraggingSetsTheValue) {
    GameObject* g = GameObject::Create("Loaded");
    // The object stays inactive until its fields are assigned, as with a loaded scene, so the
    // slider is first enabled with its value and fill already in place.
    g->SetActive(false);
    g->transform()->SetParent(track->transform(), false);
    g->AddComponent<RectTransform>();
    auto* loaded = static_cast<Slider*>(g->AddComponent(ClassOf<Slider>()));
    const ClassInfo& info = ClassOf<Slider>();
    // Writing the fields by reflection bypasses SetValue and SetFillRect, so nothing moves the
    // fill until the object is activated.
    info.FindField("_fillRect")->assign(info.SelfOf(loaded), Value::MakeRef(fill));
    info.FindField("_value")->assign(info.SelfOf(loaded), Value(0.4));
    g->SetActive(true);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.4f);
    // Both sliders point at the same fill, so the loaded one goes before the dragging part starts.
    Object::DestroyImmediate(g);

    // The track spans x 240..840 on screen.
    pointer->Press(0, {390, 300}).MoveTo(1, {690, 310}).MoveTo(2, {2000, 310}).Release(3);
    // Each step handles one scripted event. The press at x 390 gives (390 - 240) / 600 = 0.25, the
    // move to 690 gives 0.75, and x 2000 is past the end and clamps to 1.
    rt.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    rt.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    rt.StepFrames(2);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    slider->SetInteractable(false);
    // x 240 is the left end and would set 0 if the slider still reacted.
    Tap({240, 300});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

class JoystickTest : public UiFixture {
protected:
    JoystickTest() {
        ring = Box("Joystick", {540, 500}, {200, 200});
        ring->gameObject()->AddComponent<UiImage>();
        knob = Box("Knob", {100, 100}, {80, 80}, ring->transform());
        // With both anchors on the ring's centre, an anchored position of zero means a centred
        // knob, and the position can be compared directly with the axes times the radius.
        knob->SetAnchorMin({0.5f, 0.5f});
        knob->SetAnchorMax({0.5f, 0.5f});
        knob->SetAnchoredPosition({0, 0});
        knob->gameObject()->AddComponent<UiImage>();
        joystick = ring->gameObject()->AddComponent<Joystick>();
        const ClassInfo& info = ClassOf<Joystick>();
        info.FindField("_handle")->assign(info.SelfOf(joystick), Value::MakeRef(knob));
        // The tests may call the joystick before any frame is stepped, so the rectangles are laid
        // out here.
        UiSystem::Get().Layout();
    }
    RectTransform* ring;
    RectTransform* knob;
    Joystick* joystick;
};

TEST_F(JoystickTest, AxesComeFromThePointerInRingRadii) {
    struct Row {
        Vector2 pointer;
        Vector2 axes;
    };
    // Offsets from the centre (540, 500) are divided by the radius of 100: (590, 500) gives 0.5.
    // Anything longer than 1 is scaled back to the rim, so (440, 600), an offset of (-1, 1),
    // becomes (-0.707, 0.707) and keeps its direction.
    const Row rows[] = {
        {{540, 500}, {0, 0}},       {{640, 500}, {1, 0}}, {{590, 500}, {0.5f, 0}},
        {{540, 450}, {0, -0.5f}},   {{940, 500}, {1, 0}}, {{440, 600}, {-0.70710678f, 0.70710678f}},
        {{560, 530}, {0.2f, 0.3f}},
    };
    PointerEventData data(EventSystem::current());
    for (const Row& r : rows) {
        data.position = r.pointer;
        data.dragging = true;
        joystick->OnPointerDown(data);
        EXPECT_NEAR(joystick->Horizontal(), r.axes.x, 1e-5) << r.pointer.x << "," << r.pointer.y;
        EXPECT_NEAR(joystick->Vertical(), r.axes.y, 1e-5) << r.pointer.x << "," << r.pointer.y;
        // The knob follows inside the ring (radius 100 canvas units).
        EXPECT_EQ(knob->anchoredPosition(), r.axes * 100.0f);
    }
    // An offset of 20 is 0.2 of the radius, under the dead zone of 0.3. The direction reads zero,
    // yet the knob still shows where the pointer is.
    joystick->SetDeadZone(0.3f);
    data.position = {560, 500};
    joystick->OnPointerDown(data);
    EXPECT_EQ(joystick->Direction(), Vector2::zero);
    EXPECT_EQ(knob->anchoredPosition(), Vector2(20, 0));
    // The unused axis is dropped before the length is limited. The offset (1, 0.5) gives exactly
    // 0.5; limiting it first would shrink that to about 0.447. The dead zone of 0.3 still applies
    // and does not rescale values above it.
    joystick->SetAxes(JoystickAxes::Vertical);
    data.position = {640, 550};
    joystick->OnPointerDown(data);
    EXPECT_EQ(joystick->Direction(), Vector2(0, 0.5f));
    joystick->OnPointerUp(data);
    EXPECT_EQ(joystick->Direction(), Vector2::zero);
    EXPECT_EQ(knob->anchoredPosition(), Vector2::zero);
}

TEST_F(JoystickTest, FollowsTheFingerThroughTheEventSystemAndWhenMoved) {
    // One event per frame: the press on the centre reads zero, 60 to the right reads 0.6, 200 down
    // is limited to -1, and the release returns to zero.
    pointer->Press(0, {540, 500}).MoveTo(1, {600, 500}).MoveTo(2, {540, 300}).Release(3);
    rt.Step(1.0f / 60);
    EXPECT_EQ(joystick->Direction(), Vector2::zero);
    rt.Step(1.0f / 60);
    EXPECT_NEAR(joystick->Horizontal(), 0.6f, 1e-5);
    rt.Step(1.0f / 60);
    EXPECT_NEAR(joystick->Vertical(), -1.0f, 1e-5);
    rt.Step(1.0f / 60);
    EXPECT_EQ(joystick->Direction(), Vector2::zero);

    // Placed under a new touch by game code, the joystick measures from its new centre; on a
    // half-size screen the ring is 100 pixels across.
    RenderSystem::Get().UseHeadless(540, 960);
    UiSystem::Get().Layout();
    ring->transform()->SetPosition({100, 100, 0});
    PointerEventData data(EventSystem::current());
    data.position = {125, 100};
    joystick->OnPointerDown(data);
    // The radius is now 50 pixels, so 25 pixels to the right of the new centre is 0.5, and the
    // knob sits right under the pointer.
    EXPECT_NEAR(joystick->Horizontal(), 0.5f, 1e-5);
    EXPECT_EQ(knob->transform()->position(), Vector3(125, 100, 0));
}

TEST_F(UiFixture, LayoutGroupsAndFittersFollowTextAtOnce) {
    RectTransform* row = Element("Damage", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {10, 10});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // The group sizes its children here, so the label's 10 x 10 box gives way to the preferred
    // size of its text.
    group->SetChildControlSize(true);
    group->SetSpacing(10);
    group->SetPadding({5, 5, 4, 4});
    group->SetChildAlignment(TextAnchor::MiddleLeft);
    row->gameObject()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize);
    RectTransform* icon = Box("Icon", {0, 0}, {60, 60}, row->transform());
    icon->gameObject()->AddComponent<UiImage>();
    RectTransform* label = Box("Label", {0, 0}, {10, 10}, row->transform());
    auto* text = label->gameObject()->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetText("0.0");
    UiSystem::Get().Layout();
    text->SetText("00.0");  // changed after the frame's layout
    // The immediate rebuild must bring both the group and the fitter up to date, since no frame
    // runs before the width is read.
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    const float shortWidth = row->rect().width;
    const float textWidth = text->preferredSize().x;
    // Left padding, icon, spacing, text and right padding, in that order.
    EXPECT_NEAR(shortWidth, 5 + 60 + 10 + textWidth + 5, 1e-3);
    EXPECT_EQ(icon->rect().size(), Vector2(60, 60));  // its rectangle is its preferred size
    EXPECT_NEAR(canvas->ScreenRect(*label).x, 5 + 60 + 10, 1e-3);

    text->SetText("123.5k");
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    EXPECT_GT(row->rect().width, shortWidth + 40);
    EXPECT_NEAR(canvas->ScreenRect(*label).x, 75, 1e-3);
    // Centred across the row inside the padding: 92 units of height for an icon of 60.
    row->SetSizeDelta({row->sizeDelta().x, 100});
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // The spare height is 92 - 60 = 32, so 16 goes above the icon. y grows upwards and the row
    // hangs from the top of the 1920 high canvas, so the icon's lower edge is at 1840.
    EXPECT_NEAR(canvas->ScreenRect(*icon).y, 1920 - 4 - 16 - 60, 1e-3);
    label->gameObject()->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // An inactive child takes its spacing with it: 5 + 60 + 5 = 70.
    EXPECT_NEAR(row->rect().width, 70, 1e-3);
}

TEST(UiRegistration, SceneFilesCanBuildEveryComponent) {
    struct Row {
        const char* type;
        std::vector<const char*> fields;
    };
    // Field names are matched as exact strings, so renaming a registered field breaks this table
    // along with any scene that stores the old name.
    const Row rows[] = {
        {"RectTransform",
         {"_anchorMin", "_anchorMax", "_pivot", "_anchoredPosition", "_sizeDelta"}},
        {"Canvas",
         {"_renderMode", "_worldCamera", "_planeDistance", "_sortingOrder", "_referenceResolution",
          "_matchWidthOrHeight"}},
        {"CanvasGroup", {"_alpha", "_interactable", "_blocksRaycasts", "_ignoreParentGroups"}},
        {"UiImage",
         {"_color", "_raycastTarget", "_sprite", "_type", "_fillMethod", "_fillOrigin",
          "_fillAmount", "_cornerRadius"}},
        {"Text",
         {"_color", "_text", "_font", "_fontSize", "_fontStyle", "_alignment", "_lineSpacing",
          "_horizontalOverflow"}},
        {"Button", {"_interactable", "_targetGraphic", "_onClick", "_pressedColor"}},
        {"Slider",
         {"_fillRect", "_handleRect", "_minValue", "_maxValue", "_value", "_onValueChanged"}},
        {"Joystick", {"_background", "_handle", "_handleRange", "_deadZone", "_axes"}},
        {"EventSystem", {"_dragThreshold"}},
        {"HorizontalLayoutGroup", {"_padding", "_spacing", "_childAlignment", "_childControlSize"}},
        {"VerticalLayoutGroup", {"_spacing"}},
        {"ContentSizeFitter", {"_horizontalFit", "_verticalFit"}},
    };
    for (const Row& r : rows) {
        const ClassInfo* info = ClassRegistry::Find(r.type);
        // A missing class ends the test here, because the lines below dereference `info`.
        ASSERT_NE(info, nullptr) << r.type;
        EXPECT_TRUE(info->creatable()) << r.type;
        for (const char* f : r.fields)
            EXPECT_NE(info->FindField(f), nullptr) << r.type << "." << f;
    }
    // Assets are only looked up by name; whether they can be created is not checked.
    for (const char* asset : {"Sprite", "Font"})
        EXPECT_NE(ClassRegistry::Find(asset), nullptr);
    const std::pair<const char*, const char*> methods[] = {
        {"Button", "Press"}, {"Button", "SetInteractable"}, {"Slider", "SetValue"},
        {"Text", "SetText"}, {"UiImage", "SetFillAmount"},  {"CanvasGroup", "SetAlpha"},
    };
    for (auto [type, method] : methods) {
        // The result of Find is used unchecked, which relies on the first loop: each type named
        // here is also in its table, and a missing one would have ended the test there.
        EXPECT_NE(ClassRegistry::Find(type)->FindMethod(method), nullptr) << type << "." << method;
    }
}

}  // namespace
}  // namespace engine
