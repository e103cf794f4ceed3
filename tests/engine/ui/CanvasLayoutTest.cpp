/*
 * Lays out a canvas on a headless screen and compares the resulting rectangles and positions with
 * numbers worked out by hand. The fixture supplies the canvas and the helpers that place elements;
 * tests then change the screen, an element or the camera, usually run a layout pass, and read the
 * result. Anchors, offsets and sizes are in canvas units, which the scale factor turns into
 * pixels: a screen 1080 wide has scale 1, one 540 wide has 0.5. Some tests read without a layout
 * pass on purpose, to show that a change takes effect at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include "UiFixture.h"
#include "engine/render/Camera.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {
namespace {

using CanvasLayout = UiFixture;

TEST_F(CanvasLayout, AnchorsAndPivotsFollowTheScreenSize) {
    RectTransform* badge = Element("Badge", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100});
    // Anchored to both sides, so its width is relative: -80 means 80 units narrower than the
    // canvas, leaving 40 on each side.
    RectTransform* bar = Element("Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-80, 120});
    RectTransform* panel =
        Element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {600, 400});
    RectTransform* inner =
        Element("Inner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, panel->transform());
    struct Screen {
        int width, height;
        float scale;  // matched to the width by default
    };
    for (Screen s :
         {Screen{1080, 1920, 1.0f}, Screen{540, 960, 0.5f}, Screen{720, 1560, 2.0f / 3.0f}}) {
        RenderSystem::Get().UseHeadless(s.width, s.height);
        UiSystem::Get().Layout();
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        const float k = s.scale;
        const float w = float(s.width), h = float(s.height);
        EXPECT_NEAR(canvas->scaleFactor(), k, 1e-5);
        // The canvas stays 1080 units wide and its height absorbs the difference: 720x1560 at
        // scale 2/3 gives 1080 x 2340.
        EXPECT_EQ(canvas->rectTransform()->rect().size(), Vector2(w / k, h / k));
        auto expect = [&](RectTransform* r, Rect screen) {
            Rect got = canvas->ScreenRect(*r);
            EXPECT_NEAR(got.x, screen.x, 1e-2) << r->gameObject()->name();
            EXPECT_NEAR(got.y, screen.y, 1e-2) << r->gameObject()->name();
            EXPECT_NEAR(got.width, screen.width, 1e-2) << r->gameObject()->name();
            EXPECT_NEAR(got.height, screen.height, 1e-2) << r->gameObject()->name();
        };
        // Badge hangs from the top left corner: its top is 30 units below the screen's top and it
        // is 100 high, so its lower edge is at h - 130k.
        expect(badge, {20 * k, h - 130 * k, 200 * k, 100 * k});
        expect(bar, {40 * k, 40 * k, w - 80 * k, 120 * k});
        expect(panel, {w / 2 - 300 * k, h / 2 - 100 * k, 600 * k, 400 * k});
        // Panel's top right corner lies 300 units right of and 100 + 200 = 300 above the screen
        // centre. Less the offset of 10 and the size of 50, Inner starts at 240 on both axes.
        expect(inner, {w / 2 + 240 * k, h / 2 + 240 * k, 50 * k, 50 * k});
        // World positions are screen pixels on an overlay canvas.
        EXPECT_EQ(panel->transform()->position(), Vector3(w / 2, h / 2 + 100 * k, 0));
    }
}

TEST_F(CanvasLayout, MatchBlendsWidthAndHeight) {
    canvas->SetMatchWidthOrHeight(1.0f);
    RenderSystem::Get().UseHeadless(1080, 2400);
    UiSystem::Get().Layout();
    // At match 1 the height decides: 2400 / 1920 = 1.25. Matching the width would give 1080 / 1080
    // = 1.
    EXPECT_NEAR(canvas->scaleFactor(), 1.25f, 1e-5);
    EXPECT_NEAR(canvas->rectTransform()->rect().height, 1920, 1e-3);
    EXPECT_NEAR(canvas->transform()->lossyScale().x, 1.25f, 1e-5);
}

TEST_F(CanvasLayout, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* r = Element("Box", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 200}, {50, 50});
    UiSystem::Get().Layout();
    EXPECT_EQ(r->transform()->position(), Vector3(100, 200, 0));
    r->transform()->SetPosition({300, 400, 0});
    EXPECT_EQ(r->anchoredPosition(), Vector2(300, 400));
    RenderSystem::Get().UseHeadless(540, 960);  // the new place survives layout and rescaling
    UiSystem::Get().Layout();
    EXPECT_EQ(r->anchoredPosition(), Vector2(300, 400));
    // The anchored position stays at (300, 400) units, and at scale 0.5 that is pixel (150, 200).
    EXPECT_EQ(r->transform()->position(), Vector3(150, 200, 0));
    r->SetAnchoredPosition({10, 20});
    // No layout pass in between: setting the anchored position moves the transform at once, (10,
    // 20) * 0.5 = (5, 10).
    EXPECT_EQ(r->transform()->position(), Vector3(5, 10, 0));

    // Re-parenting keeps the world position and re-expresses it against the new parent.
    RectTransform* other = Element("Other", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    r->transform()->SetParent(other->transform(), true);
    UiSystem::Get().Layout();
    EXPECT_EQ(r->transform()->position(), Vector3(5, 10, 0));
    // Canvas point (10, 20) against the bottom-left anchor of Other (canvas 980, 1820).
    EXPECT_EQ(r->anchoredPosition(), Vector2(10 - 980, 20 - 1820));
}

TEST_F(CanvasLayout, SizeChangesReachTheChildrenAtOnce) {
    RectTransform* panel = Box("Panel", {540, 960}, {400, 400});
    RectTransform* fill =
        Element("Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, panel->transform());
    UiSystem::Get().Layout();
    panel->SetSizeDelta({800, 200});
    // Read without a layout pass. Fill is 20 units smaller than its parent each way, so 800 x 200
    // gives 780 x 180.
    EXPECT_EQ(fill->rect().size(), Vector2(780, 180));
    Vector3 corners[4];
    fill->GetWorldCorners(corners);
    // Corner 0 is the bottom left and corner 2 the top right. Around the centre (540, 960) the
    // half size is (390, 90), which gives (150, 870) and (930, 1050).
    EXPECT_EQ(corners[0], Vector3(150, 870, 0));
    EXPECT_EQ(corners[2], Vector3(930, 1050, 0));
}

TEST_F(CanvasLayout, AnUnchangedTreeIsLeftAloneAndChangesShowInTheSameFrame) {
    RectTransform* panel = Box("Panel", {540, 960}, {400, 400});
    RectTransform* fill =
        Element("Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, panel->transform());
    RectTransform* row = Element("Row", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {10, 10});
    row->gameObject()->AddComponent<HorizontalLayoutGroup>()->SetChildControlSize(true);
    row->gameObject()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize);
    auto* label =
        Box("Label", {0, 0}, {10, 10}, row->transform())->gameObject()->AddComponent<Text>();
    label->SetFontSize(40);
    label->SetText("1");
    RectTransform* icon = Box("Icon", {0, 0}, {60, 60}, row->transform());
    icon->gameObject()->AddComponent<UiImage>();
    // Starts hidden, so that showing it later is a change of its own.
    icon->gameObject()->SetActive(false);
    rt.Step(1.0f / 60.0f);

    // Taken after the first frame has settled the layout. If the counter moves over the next three
    // idle frames, some element is being laid out again for no reason.
    const uint64_t settled = LayoutRebuilder::generation();
    rt.StepFrames(3, 1.0f / 60.0f);
    EXPECT_EQ(LayoutRebuilder::generation(), settled) << "a settled layout changes nothing";
    const float oneDigit = row->rect().width;

    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<bool()> shows;  // read right after the frame's layout
    };
    const Vector2 home = panel->anchoredPosition();
    float before = 0.0f;
    Vector2 labelBefore;
    // The entries build on one another, so their order matters. The slide puts Fill's centre at
    // 960 + 100 = 1060; the resize makes it 600 - 20 = 580 wide; the screen resize at the end
    // halves that to 290 pixels.
    const Change changes[] = {
        {"a slide", [&] { panel->SetAnchoredPosition(home + Vector2(0, 100)); },
         [&] { return std::fabs(fill->transform()->position().y - 1060) < 1e-3f; }},
        {"a resize",
         [&] {
             panel->SetSizeDelta({600, 400});
         },
         [&] { return std::fabs(fill->rect().width - 580) < 1e-3f; }},
        {"a longer text", [&] { label->SetText("123"); },
         [&] { return row->rect().width > oneDigit + 20; }},
        {"a bigger font",
         [&] {
             before = row->rect().width;
             label->SetFontSize(80);
         },
         [&] { return row->rect().width > before + 20; }},
        {"a child shown", [&] { icon->gameObject()->SetActive(true); },
         [&] { return row->rect().width > oneDigit + 80; }},
        {"a grouped child resized from outside: its group puts it back",
         [&] {
             // Both sizes are noted before the outside change, since the test is that one layout
             // pass brings them back exactly.
             before = row->rect().width;
             labelBefore = label->GetComponent<RectTransform>()->rect().size();
             label->GetComponent<RectTransform>()->SetSizeDelta({500, 500});
         },
         [&] {
             return std::fabs(row->rect().width - before) < 1e-3f &&
                    label->GetComponent<RectTransform>()->rect().size() == labelBefore;
         }},
        {"a screen resize", [&] { RenderSystem::Get().UseHeadless(540, 960); },
         [&] {
             return canvas->rectTransform()->rect().size() == Vector2(1080, 1920) &&
                    std::fabs(canvas->ScreenRect(*fill).width - 290) < 1e-3f;
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Each change gets a single layout pass before it is checked, so an effect that arrives a
        // pass late fails.
        c.make();
        UiSystem::Get().Layout();
        EXPECT_TRUE(c.shows());
    }
    // A moved Transform stays where it was put.
    panel->transform()->SetPosition({100, 100, 0});
    rt.StepFrames(2, 1.0f / 60.0f);
    EXPECT_EQ(panel->transform()->position(), Vector3(100, 100, 0));
}

TEST_F(CanvasLayout, CameraModeFillsTheCameraViewAtThePlaneDistance) {
    GameObject* cam = GameObject::Create("Main Camera");
    Camera* camera = cam->AddComponent<Camera>();
    // Off the origin and turned by 30 degrees, so a canvas placed without regard to the camera's
    // position or rotation would miss the expected points.
    cam->transform()->SetPosition({0, 2, -10});
    cam->transform()->SetEulerAngles({0, 30, 0});
    RectTransform* corner = Element("Corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    RectTransform* centre = Box("Centre", {540, 960}, {200, 200});
    for (bool ortho : {false, true}) {
        camera->SetOrthographic(ortho);
        canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(camera);
        canvas->SetPlaneDistance(7);
        UiSystem::Get().Layout();
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        // The z of a screen point is its distance along the camera's view direction, so it must
        // equal the plane distance under both projections.
        EXPECT_NEAR(camera->WorldToScreenPoint(canvas->transform()->position()).z, 7.0f, 1e-3);
        Rect c = canvas->ScreenRect(*centre);
        EXPECT_NEAR(c.center().x, 540, 0.5f);
        EXPECT_NEAR(c.center().y, 960, 0.5f);
        EXPECT_NEAR(c.width, 200, 0.5f);
        Rect k = canvas->ScreenRect(*corner);
        // The top right element must touch the screen's corner, which shows that the canvas fills
        // the whole view and is not just centred in it.
        EXPECT_NEAR(k.xMax(), 1080, 0.5f);
        EXPECT_NEAR(k.yMax(), 1920, 0.5f);
        Vector3 world;
        // The reverse trip: the screen's centre pixel, projected onto the canvas plane, must land
        // on the element placed at the canvas centre.
        ASSERT_TRUE(canvas->ScreenToWorldPoint({540, 960}, world));
        EXPECT_NEAR((world - centre->transform()->position()).magnitude(), 0.0f, 1e-3);
    }
    // Without its camera the canvas is an overlay again.
    Object::DestroyImmediate(cam);
    UiSystem::Get().Layout();
    EXPECT_FALSE(canvas->usesCamera());
    // The render mode was not set back; losing the camera is enough. The canvas sits at the screen
    // centre in pixels again, at depth 0.
    EXPECT_EQ(canvas->transform()->position(), Vector3(540, 960, 0));
}

}  // namespace
}  // namespace engine
