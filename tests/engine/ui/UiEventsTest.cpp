/*
 * Scripts pointer presses, moves and releases on a headless canvas and checks which control
 * reacts, when a click counts, and what a button shows and calls. Tests place boxes in canvas
 * units, script the pointer by frame number and step the runtime, because the scripted input takes
 * effect only as frames run. Listeners write to counters on the test's stack. Several tests change
 * one scene stage by stage, so later expectations build on earlier counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"

namespace engine {
namespace {

class UiEvents : public UiFixture {
protected:
    /// A button with an image, counting its clicks.
    Button* MakeButton(const char* name, Vector2 center, Vector2 size, int* clicks,
                       Transform* parent = nullptr) {
        RectTransform* r = Box(name, center, size, parent);
        r->gameObject()->AddComponent<UiImage>();
        auto* b = r->gameObject()->AddComponent<Button>();
        // The pointer is copied into the listener, so the counter must outlive the last click.
        // This listener comes ahead of those a test adds itself.
        b->onClick().AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(UiEvents, TheTopmostTargetTakesTheClick) {
    int below = 0, above = 0;
    // Below spans x 300 to 700 and Above 500 to 900, so x 650 hits both and x 350 only Below.
    Button* a = MakeButton("Below", {500, 500}, {400, 400}, &below);
    Button* b = MakeButton("Above", {700, 500}, {400, 400}, &above);
    Tap({650, 500});  // where they overlap
    EXPECT_EQ(below, 0);
    EXPECT_EQ(above, 1);
    Tap({350, 500});
    EXPECT_EQ(below, 1);
    Tap({1000, 1500});  // nothing there
    EXPECT_EQ(below + above, 2);

    // The pointer passes through graphics that do not catch it.
    b->gameObject()->GetComponent<UiImage>()->SetRaycastTarget(false);
    Tap({650, 500});
    EXPECT_EQ(below, 2);
    b->gameObject()->GetComponent<UiImage>()->SetRaycastTarget(true);
    // Nor does one scaled away to nothing, even at its centre.
    b->transform()->SetLocalScale({0, 0, 1});
    // x 700 is also Below's right edge, so a point on the edge has to count as inside.
    Tap({700, 500});
    EXPECT_EQ(below, 3);
    b->transform()->SetLocalScale({1, 1, 1});
    b->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    Tap({650, 500});
    EXPECT_EQ(below, 4);
    EXPECT_EQ(above, 1);

    // A canvas with a higher sorting order is on top, whatever the hierarchy says.
    GameObject* popup = GameObject::Create("Popup");
    popup->AddComponent<RectTransform>();
    popup->AddComponent<Canvas>()->SetSortingOrder(5);
    // Spans y 450 to 550 across the screen, over the tap point. It has an image but no click
    // handler, and still keeps the click from Below.
    GameObject* blocker = Box("Blocker", {540, 500}, {1080, 100}, popup->transform())->gameObject();
    blocker->AddComponent<UiImage>();
    Tap({350, 500});
    EXPECT_EQ(below, 4);
    popup->GetComponent<Canvas>()->SetSortingOrder(-5);
    Tap({350, 500});
    EXPECT_EQ(below, 5);
    (void)a;
}

TEST_F(UiEvents, ClickNeedsPressAndReleaseOverTheSameControl) {
    int clicks = 0;
    MakeButton("Button", {540, 960}, {300, 100}, &clicks);
    // Frame numbers run on through the test: this gesture takes frames 0 to 3, the next 4 to 6,
    // the last 7 to 10. Each StepFrames count must match its gesture, or the later ones fall on
    // the wrong frames.
    pointer->Press(0, {540, 960}).MoveTo(2, {540, 1500}).Release(3);
    rt.StepFrames(4);
    EXPECT_EQ(clicks, 0);
    pointer->Press(4, {100, 100}).MoveTo(5, {540, 960}).Release(6);
    rt.StepFrames(3);
    EXPECT_EQ(clicks, 0);
    // Sliding off and back on before the release still clicks.
    pointer->Press(7, {540, 960}).MoveTo(8, {540, 1500}).MoveTo(9, {600, 970}).Release(10);
    rt.StepFrames(4);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, HandlersOnParentsTakeEventsFromChildGraphics) {
    int clicks = 0;
    RectTransform* r = Box("Button", {540, 960}, {300, 100});
    r->gameObject()->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });
    // Centred at (150, 50) from the button's bottom-left corner, the label covers it exactly. The
    // button has no graphic of its own, so the click has to climb from the label to its parent.
    Box("Label", {150, 50}, {300, 100}, r->transform())->gameObject()->AddComponent<UiImage>();
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(EventSystem::current()->pointerData().pointerEnter.get() == nullptr);
}

TEST_F(UiEvents, PointerOverUiIsReportedForGameInput) {
    Box("Panel", {540, 200}, {1080, 400})->gameObject()->AddComponent<UiImage>();
    // The panel covers y 0 to 400, so the press is over it and the move is off it with the pointer
    // still down. The answer follows the current position, not where the press began.
    pointer->Press(0, {540, 100}).MoveTo(1, {540, 1000});
    rt.Step(1.0f / 60);
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    rt.Step(1.0f / 60);
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(UiEvents, TargetsFollowChangesMadeBetweenTouches) {
    int clicks = 0;
    Button* button = MakeButton("Button", {540, 960}, {300, 100}, &clicks);
    GameObject* g = button->gameObject();
    GameObject* panel = nullptr;
    // Rows run in order on one scene and keep each other's changes; `clicks` is what the row's own
    // tap adds, not a running total.
    struct Row {
        const char* change;
        std::function<void()> apply;
        Vector2 tap;
        int clicks;
    };
    const Row rows[] = {
        {"hidden", [&] { g->SetActive(false); }, {540, 960}, 0},
        {"shown again", [&] { g->SetActive(true); }, {540, 960}, 1},
        {"moved away",
         [&] {
             g->GetComponent<RectTransform>()->SetAnchoredPosition({540, 300});
         },
         {540, 960},
         0},
        {"at its new place", [] {}, {540, 300}, 1},
        {"covered by a new panel",
         [&] {
             panel = Box("Panel", {540, 300}, {1080, 200})->gameObject();
             panel->AddComponent<UiImage>();
         },
         {540, 300},
         0},
        {"panel hidden", [&] { panel->SetActive(false); }, {540, 300}, 1},
    };
    for (const Row& row : rows) {
        // Listed, as a bot looks between frames, then frames in which nothing raycasts.
        UiSystem::Get().raycastTargets();
        rt.StepFrames(2);
        // Listing again right before the change leaves any remembered list fresh, so the tap comes
        // out right only if the change itself is noticed.
        UiSystem::Get().raycastTargets();
        row.apply();
        const int before = clicks;
        Tap(row.tap);
        EXPECT_EQ(clicks - before, row.clicks) << row.change;
    }
}

TEST_F(UiEvents, DisabledButtonsDoNotClickAndShowTheirState) {
    int clicks = 0;
    Button* b = MakeButton("Button", {540, 960}, {300, 100}, &clicks);
    UiImage* image = b->gameObject()->GetComponent<UiImage>();
    pointer->Press(0, {540, 960});
    rt.Step(1.0f / 60);
    EXPECT_EQ(image->tint(), Color(0.78f, 0.78f, 0.78f, 1));  // pressed
    pointer->Release(1);
    rt.Step(1.0f / 60);
    EXPECT_EQ(image->tint(), Color::white);
    EXPECT_EQ(clicks, 1);

    b->SetInteractable(false);
    // No frame is stepped in between, so SetInteractable itself has to update the tint.
    EXPECT_EQ(image->tint(), Color(0.78f, 0.78f, 0.78f, 0.5f));
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    b->SetInteractable(true);
    // The button's own flag, a group's flag and the component's enabled state are tried one at a
    // time, each restored before the next, so an unchanged count points to that one alone.
    auto* group = b->gameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    group->SetInteractable(true);
    b->SetEnabled(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    b->SetEnabled(true);
    Tap({540, 960});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEvents, DesignerClickListsCallMethodsAndCanBeReplaced) {
    int clicks = 0;
    Button* b = MakeButton("Button", {540, 960}, {300, 100}, &clicks);
    RectTransform* track = Box("Slider", {540, 300}, {600, 50});
    Slider* slider = track->gameObject()->AddComponent<Slider>();
    const ClassInfo& info = ClassOf<Button>();
    Value call = Value::MakeMap();
    call.Set("target", Value::MakeRef(slider));
    call.Set("method", "SetValue");
    call.Set("argument", 0.75);
    // SelfOf gives assign the pointer it works on. The code listener from MakeButton survives the
    // assignment, as the click count below shows.
    info.FindField("_onClick")->assign(info.SelfOf(b), Value(Value::Array{call}));
    Tap({540, 960});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_EQ(clicks, 1);  // designer calls first, then code listeners

    // Replacing the list drops both kinds of call. The slider is set to 0 before the tap, so a
    // leftover designer call would show as 0.75.
    b->onClick() = CallbackList<>();
    int replaced = 0;
    b->onClick().AddListener([&] { ++replaced; });
    slider->SetValue(0);
    Tap({540, 960});
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(slider->value(), 0.0f);

    // An unknown method name is rejected on assignment, before any click.
    Value bad = Value::MakeMap();
    bad.Set("target", Value::MakeRef(slider));
    bad.Set("method", "Explode");
    EXPECT_THROW(info.FindField("_onClick")->assign(info.SelfOf(b), Value(Value::Array{bad})),
                 std::runtime_error);
}

TEST_F(UiEvents, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    int clicks = 0;
    MakeButton("Bad", {300, 960}, {200, 100}, &clicks)->onClick().AddListener([] {
        throw std::runtime_error("boom");
    });
    LogCapture log;
    Tap({300, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "boom"));
    // A second tap shows that the exception left the button able to take another press and its
    // listeners in place.
    Tap({300, 960});
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace engine
