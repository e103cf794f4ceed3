/*
 * Checks what the UI hands to the renderer: each test builds rectangles and graphics, calls Draw()
 * and inspects the returned batch of quads without comparing rendered pixels. The order of the
 * quads is the drawing order, so many expectations address them by index. Quads are in screen
 * pixels with y upwards, so halving the headless screen halves their sizes and positions. A few
 * tests also check raycasts against what is drawn, the loading of sprites, and fades over time.
 * Sprites are owned by the test and handed to images as raw pointers, so they must outlive the
 * draws.
 */
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "engine/ui/UiImage.h"

namespace engine {
namespace {

using UiDraw = UiFixture;

// Returns the new image so that callers can chain further settings on it.
UiImage* ImageOn(RectTransform* r, Color color = Color::white) {
    auto* image = r->gameObject()->AddComponent<UiImage>();
    image->SetColor(color);
    return image;
}

// Despite the name, the texture is plain opaque white: every byte is 255. Only its size and border
// matter to the callers, which check texture coordinates and quad sizes.
std::unique_ptr<Sprite> Checker(int w, int h, Vector4 border = {}) {
    Image texture;
    texture.width = w;
    texture.height = h;
    texture.rgba.assign(size_t(w) * h * 4, 255);
    return Sprite::Create("checker", std::move(texture), border);
}

TEST_F(UiDraw, ImagesDrawInHierarchyOrderWithTheirColours) {
    RectTransform* back = Box("Back", {540, 960}, {1000, 1000});
    RectTransform* front = Box("Front", {100, 100}, {50, 50}, back->transform());
    RectTransform* hidden = Box("Hidden", {0, 0}, {10, 10});
    RectTransform* last = Box("Last", {200, 200}, {20, 20});
    ImageOn(back, Color::red);
    ImageOn(front, Color::green)->SetTint({0.5f, 0.5f, 0.5f, 1});
    ImageOn(hidden);
    ImageOn(last, Color::blue)->SetEnabled(false);
    hidden->gameObject()->SetActive(false);
    // The inactive object and the disabled image give no quads, so two of the four images remain,
    // the parent before its child.
    UiBatch batch = Draw();
    ASSERT_EQ(batch.quads.size(), 2u);
    EXPECT_EQ(batch.quads[0].color, Color::red);
    EXPECT_EQ(batch.quads[0].min, Vector2(40, 460));
    EXPECT_EQ(batch.quads[0].max, Vector2(1040, 1460));
    EXPECT_EQ(batch.quads[0].image, nullptr);
    // "Front" sits at (100, 100) from the bottom-left of "Back", which is anchored at (0, 0) of
    // the canvas but pivoted on its centre.
    EXPECT_EQ(batch.quads[1].min, Vector2(40 + 500 + 75, 460 + 500 + 75) - Vector2(500, 500));
    // The tint is multiplied into the colour: green 1 x 0.5 = 0.5, while alpha stays 1.
    EXPECT_EQ(batch.quads[1].color, Color(0, 0.5f, 0, 1));
}

TEST_F(UiDraw, CanvasGroupsFadeAndTheOrderOfCanvasesHolds) {
    RectTransform* panel = Box("Panel", {540, 960}, {100, 100});
    ImageOn(panel, {1, 1, 1, 0.8f});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    RectTransform* child = Box("Child", {0, 0}, {10, 10}, panel->transform());
    ImageOn(child);
    child->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);

    // A second overlay canvas with a lower order draws first; a camera canvas before both.
    GameObject* under = GameObject::Create("Under");
    under->AddComponent<RectTransform>();
    under->AddComponent<Canvas>()->SetSortingOrder(-1);
    ImageOn(Box("UnderImage", {0, 0}, {5, 5}, under->transform()), Color::red);
    GameObject* world = GameObject::Create("World");
    world->AddComponent<RectTransform>();
    auto* worldCanvas = world->AddComponent<Canvas>();
    GameObject* cam = GameObject::Create("Camera");
    worldCanvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    worldCanvas->SetWorldCamera(cam->AddComponent<Camera>());
    // The high order makes the check stricter: a camera canvas still comes before the overlay
    // canvases, even those with a lower order.
    worldCanvas->SetSortingOrder(50);
    ImageOn(Box("WorldImage", {540, 960}, {5, 5}, world->transform()), Color::blue);

    UiBatch batch = Draw();
    ASSERT_EQ(batch.quads.size(), 4u);
    EXPECT_EQ(batch.quads[0].color, Color::blue);
    EXPECT_EQ(batch.quads[1].color, Color::red);
    // Alphas multiply down the tree: the panel has 0.8 x 0.5 = 0.4, and the child has 1 x 0.5 x
    // 0.5 = 0.25 from its own group and its parent's.
    EXPECT_NEAR(batch.quads[2].color.a, 0.4f, 1e-6);
    EXPECT_NEAR(batch.quads[3].color.a, 0.25f, 1e-6);
    group->SetIgnoreParentGroups(false);
    // Ignoring the parent's group leaves the child with only its own 0.5.
    child->gameObject()->GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    EXPECT_NEAR(Draw().quads[3].color.a, 0.5f, 1e-6);
    worldCanvas->SetEnabled(false);
    EXPECT_EQ(Draw().quads.size(), 3u);
}

TEST_F(UiDraw, FilledImagesDrawTheirFillAmount) {
    RectTransform* bar = Box("Bar", {540, 960}, {400, 100});
    UiImage* image = ImageOn(bar);
    // The image gets only a raw pointer below, so this local keeps the sprite alive for all the
    // draws of the test.
    auto sprite = Checker(4, 4);
    image->SetSprite(sprite.get());
    image->SetType(ImageType::Filled);
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect rect;
        Vector2 uvMin, uvMax;
    };
    // The bar covers x 340..740 and y 910..1010. Origin 0 fills from the left or the bottom,
    // origin 1 from the right or the top. A quarter from the right is 100 wide, starts at 640 and
    // shows u 0.75..1, so the picture is cropped and not squeezed.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {340, 910, 100, 100}, {0, 0}, {0.25f, 1}},
        {FillMethod::Horizontal, 1, 0.25f, {640, 910, 100, 100}, {0.75f, 0}, {1, 1}},
        {FillMethod::Vertical, 0, 0.5f, {340, 910, 400, 50}, {0, 0}, {1, 0.5f}},
        {FillMethod::Vertical, 1, 0.5f, {340, 960, 400, 50}, {0, 0.5f}, {1, 1}},
        {FillMethod::Horizontal, 0, 1.0f, {340, 910, 400, 100}, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        UiBatch batch = Draw();
        ASSERT_EQ(batch.quads.size(), 1u);
        const UiQuad& q = batch.quads[0];
        EXPECT_EQ(q.min, c.rect.min()) << int(c.method) << c.origin << c.amount;
        EXPECT_EQ(q.max, c.rect.max()) << int(c.method) << c.origin << c.amount;
        EXPECT_EQ(q.uvMin, c.uvMin);
        EXPECT_EQ(q.uvMax, c.uvMax);
        EXPECT_EQ(q.image, &sprite->texture());
    }
    // Amounts are clamped to 0..1. At 0 the image gives no quad at all, where a quad of zero width
    // might be expected.
    image->SetFillAmount(-3);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    EXPECT_TRUE(Draw().quads.empty());
    image->SetFillAmount(7);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->SetType(ImageType::Simple);
    image->SetFillAmount(0.0f);  // only filled images use it
    EXPECT_EQ(Draw().quads.size(), 1u);
}

TEST_F(UiDraw, SlicedSpritesAndRoundedRectanglesKeepTheirCorners) {
    RenderSystem::Get().UseHeadless(540, 960);  // canvas scale 0.5
    RectTransform* panel = Box("Panel", {540, 960}, {400, 200});
    UiImage* image = ImageOn(panel);
    auto sprite = Checker(40, 20, {10, 5, 10, 5});
    image->SetSprite(sprite.get());
    image->SetType(ImageType::Sliced);
    UiBatch batch = Draw();
    // Three columns by three rows, listed from the bottom left along each row: 0 is the
    // bottom-left corner, 4 the middle and 8 the top right.
    ASSERT_EQ(batch.quads.size(), 9u);
    const UiQuad& bottomLeft = batch.quads[0];
    // At scale 0.5 the 400 x 200 panel is 200 x 100 pixels around (270, 480), so it starts at
    // (170, 430).
    EXPECT_EQ(bottomLeft.min, Vector2(170, 430));
    EXPECT_EQ(bottomLeft.max, Vector2(175, 432.5f));  // 10 x 5 sprite pixels at scale 0.5
    // The border takes 10 of 40 texels across and 5 of 20 up, a quarter each way.
    EXPECT_EQ(bottomLeft.uvMax, Vector2(0.25f, 0.25f));
    const UiQuad& middle = batch.quads[4];
    EXPECT_EQ(middle.min, Vector2(175, 432.5f));
    EXPECT_EQ(middle.max, Vector2(365, 527.5f));
    EXPECT_EQ(middle.uvMin, Vector2(0.25f, 0.25f));
    EXPECT_EQ(middle.uvMax, Vector2(0.75f, 0.75f));
    EXPECT_EQ(batch.quads[8].max, Vector2(370, 530));

    // Without a sprite, a corner radius cuts the plain rectangle into the same nine pieces, with a
    // mask image for the corners. A radius of 20 units is 10 pixels at this scale.
    image->SetSprite(nullptr);
    image->SetCornerRadius(20);
    batch = Draw();
    ASSERT_EQ(batch.quads.size(), 9u);
    // Fatal on failure, because the pointer is dereferenced just below.
    ASSERT_NE(batch.quads[0].image, nullptr);
    EXPECT_EQ(batch.quads[0].max - batch.quads[0].min, Vector2(10, 10));
    const Image& mask = *batch.quads[0].image;
    EXPECT_EQ(mask.rgba[3], 0);  // outside the corner
    // The index picks the alpha byte of the texel in the middle of the mask: row times width plus
    // column, four bytes each, plus 3.
    EXPECT_EQ(mask.rgba[(size_t(mask.height / 2) * mask.width + mask.width / 2) * 4 + 3], 255);
    // Half the shorter side is 100 units, or 50 pixels. Two such corners use up the whole height
    // of 100 pixels, so the middle row vanishes and 9 - 3 = 6 quads remain.
    image->SetCornerRadius(500);  // at most half the shorter side: two half discs
    batch = Draw();
    EXPECT_EQ(batch.quads.size(), 6u);
    EXPECT_EQ(batch.quads[0].max - batch.quads[0].min, Vector2(50, 50));
}

TEST_F(UiDraw, NegativeScaleMirrorsTheImage) {
    RectTransform* arrow = Box("Arrow", {540, 960}, {100, 50});
    UiImage* image = ImageOn(arrow);
    auto sprite = Checker(2, 2);
    image->SetSprite(sprite.get());
    image->SetType(ImageType::Filled);
    image->SetFillAmount(0.5f);
    // The scale mirrors about the pivot at x 540, so the filled half at 490..540 moves to
    // 540..590.
    arrow->transform()->SetLocalScale({-1, 1, 1});
    UiBatch batch = Draw();
    ASSERT_EQ(batch.quads.size(), 1u);
    // The left half of the sprite now shows on the right, mirrored.
    EXPECT_EQ(batch.quads[0].min, Vector2(540, 935));
    EXPECT_EQ(batch.quads[0].max, Vector2(590, 985));
    // The quad itself keeps min below max; the mirroring lies in the texture coordinates, where u
    // runs from 0.5 down to 0.
    EXPECT_EQ(batch.quads[0].uvMin, Vector2(0.5f, 0));
    EXPECT_EQ(batch.quads[0].uvMax, Vector2(0, 1));

    // A quarter turn keeps the upright quad and turns it; a half turn mirrors both ways.
    arrow->transform()->SetLocalScale({1, 1, 1});
    image->SetType(ImageType::Simple);
    arrow->transform()->SetLocalEulerAngles({0, 0, 90});
    batch = Draw();
    EXPECT_EQ(batch.quads[0].min, Vector2(490, 935));
    EXPECT_EQ(batch.quads[0].max, Vector2(590, 985));
    // The corners above are those of the unturned 100 x 50 box, and the turn is carried separately
    // in radians.
    EXPECT_NEAR(batch.quads[0].rotation, Mathf::PI / 2, 1e-5);
    // A half turn needs no separate corners: the same box with both texture axes swapped shows the
    // same picture.
    arrow->transform()->SetLocalEulerAngles({0, 0, 180});
    batch = Draw();
    EXPECT_EQ(batch.quads[0].min, Vector2(490, 935));
    EXPECT_EQ(batch.quads[0].uvMin, Vector2(1, 1));
    EXPECT_EQ(batch.quads[0].uvMax, Vector2(0, 0));
}

TEST_F(UiDraw, TurnedRectanglesDrawTurnedAboutTheirPivots) {
    // A bar pivoted on its bottom centre inside a turned holder, as an arrow on a turning pivot.
    RectTransform* holder = Box("Holder", {540, 960}, {200, 200});
    // The bar's pivot is 50 above the holder's centre, so turning the holder swings the whole bar
    // around that centre, while turning the bar only spins it about its own foot.
    RectTransform* bar = Element("Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 50}, {20, 100},
                                 holder->transform());
    ImageOn(bar, Color::green);
    struct Row {
        float holderTurn, barTurn;  // degrees
        Vector3 barScale;
    };
    // The rows cover a turn of the bar alone, of the holder alone, of both together (30 + 15 = 45
    // degrees), and a turn combined with mirroring.
    const Row rows[] = {
        {0, 30, {1, 1, 1}}, {-90, 0, {1, 1, 1}}, {30, 15, {1, 1, 1}}, {-45, 0, {-1, 1, 1}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.holderTurn << " + " << row.barTurn);
        holder->transform()->SetLocalEulerAngles({0, 0, row.holderTurn});
        bar->transform()->SetLocalEulerAngles({0, 0, row.barTurn});
        bar->transform()->SetLocalScale(row.barScale);
        UiBatch batch = Draw();
        ASSERT_EQ(batch.quads.size(), 1u);
        const UiQuad& q = batch.quads[0];
        // Every drawn corner is where the Transform puts the rectangle's corner.
        Vector3 world[4];
        bar->GetWorldCorners(world);
        // The world corners are reordered to match q.Corner(): after this, 0 and 1 are the foot of
        // the bar, and 2 and 3 its tip.
        const Vector2 expected[4] = {{world[0].x, world[0].y},
                                     {world[3].x, world[3].y},
                                     {world[2].x, world[2].y},
                                     {world[1].x, world[1].y}};
        const bool mirrored = row.barScale.x < 0;
        for (int i = 0; i < 4; ++i) {
            // A mirrored quad draws its right corners where the rectangle has its left ones.
            const int drawn = mirrored ? (i ^ 1) : i;
            const Vector2 at = q.Corner(drawn);
            EXPECT_NEAR(at.x, expected[i].x, 1e-3) << "corner " << i;
            EXPECT_NEAR(at.y, expected[i].y, 1e-3) << "corner " << i;
        }
        if (!mirrored) {
            EXPECT_NEAR(q.rotation, (row.holderTurn + row.barTurn) * Mathf::Deg2Rad, 1e-5);
            EXPECT_EQ(q.uvMin, Vector2(0, 0));
        }

        // The pointer hits the turned bar, not the upright one it was made from.
        const Vector2 tip = (expected[2] + expected[3]) * 0.5f;
        const Vector2 base = (expected[0] + expected[1]) * 0.5f;
        // Stops at 90% of the length to stay clear of the edge, where rounding could decide the
        // hit.
        const Vector2 alongBar = base + (tip - base) * 0.9f;
        EXPECT_NE(UiSystem::Get().Raycast(alongBar), nullptr);
        const Vector2 centre = (base + tip) * 0.5f;
        const Vector2 side = Vector2(-(tip - base).y, (tip - base).x).normalized();
        // The bar is 20 wide, so 30 to the side of its middle is 20 beyond its edge. The holder
        // has no graphic and cannot be hit in its place.
        EXPECT_EQ(UiSystem::Get().Raycast(centre + side * 30.0f), nullptr);
    }
}

TEST_F(UiDraw, LayersStackByOrderThenByWhenTheyOpened) {
    // The shape of a HUD: the loading screen is an early child, the card and the buttons that a
    // scene adds come after it; the card and the loading screen are layers of their own.
    RectTransform* loading = Box("Loading", {540, 960}, {1080, 1920});
    ImageOn(loading, Color::black);
    auto* loadingLayer = loading->gameObject()->AddComponent<Canvas>();
    // Overriding the sorting takes this object out of its parent's drawing order and makes it a
    // layer of its own.
    loadingLayer->SetOverrideSorting(true);
    loading->gameObject()->SetActive(false);
    RectTransform* buttons = Box("Buttons", {540, 200}, {600, 100});
    ImageOn(buttons, Color::blue);
    RectTransform* card = Box("Card", {540, 960}, {800, 800});
    ImageOn(card, Color::white);
    auto* group = card->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* cardFace = Box("Face", {400, 400}, {100, 100}, card->transform());
    ImageOn(cardFace, Color::green);
    cardFace->gameObject()->AddComponent<Canvas>()->SetOverrideSorting(true);
    group->SetAlpha(0.5f);
    // Plain children keep the hierarchy order.
    ImageOn(Box("Base", {540, 960}, {10, 10}), Color::red);

    // Draws again at each call, so every comparison below sees the state left by the lines just
    // before it.
    auto colours = [&] {
        std::vector<Color> out;
        for (const UiQuad& q : Draw().quads)
            out.push_back(q.color);
        return out;
    };
    const Color halfWhite(1, 1, 1, 0.5f);
    const Color faded(0, 1, 0, 0.5f);  // the card's group reaches its layer too
    // "Face" comes before "Base" in the tree but is drawn after it, because layers go over the
    // plain children of their canvas. The loading screen is still inactive and gives no quad.
    EXPECT_EQ(colours(), (std::vector<Color>{Color::blue, halfWhite, Color::red, faded}));

    loading->gameObject()->SetActive(true);  // opened last: on top of all of the same order
    EXPECT_EQ(colours(),
              (std::vector<Color>{Color::blue, halfWhite, Color::red, faded, Color::black}));
    // The hit follows the drawing order: the loading screen, the card, its face and "Base" all
    // cover this point, and the one on top wins.
    EXPECT_EQ(UiSystem::Get().Raycast({540, 960})->gameObject(), loading->gameObject());

    // Switching the object off and on counts as opening it again, which moves it to the end among
    // layers of equal order.
    cardFace->gameObject()->SetActive(false);  // reopened: over the loading screen now
    cardFace->gameObject()->SetActive(true);
    EXPECT_EQ(colours(),
              (std::vector<Color>{Color::blue, halfWhite, Color::red, Color::black, faded}));

    loadingLayer->SetSortingOrder(-1);  // a lower order draws under its own canvas
    EXPECT_EQ(colours(),
              (std::vector<Color>{Color::black, Color::blue, halfWhite, Color::red, faded}));
    // The list stays the same for another reason: "Loading" is the first child of the canvas, so
    // as a plain child it is also drawn first.
    loadingLayer->SetOverrideSorting(false);  // back in the tree, in hierarchy order
    EXPECT_EQ(colours(),
              (std::vector<Color>{Color::black, Color::blue, halfWhite, Color::red, faded}));
}

TEST_F(UiDraw, TextIsRasterisedAtItsScreenSize) {
    RectTransform* label = Box("Label", {540, 960}, {600, 200});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->SetText("Hi");
    text->SetFontSize(40);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(Color::yellow);
    UiBatch big = Draw();
    // One quad per letter. Both must lie within the label's 600 units around x 540 and share one
    // atlas page.
    ASSERT_EQ(big.quads.size(), 2u);
    for (const UiQuad& q : big.quads) {
        EXPECT_GT(q.min.x, 240);
        EXPECT_LT(q.max.x, 840);
        EXPECT_EQ(q.color, Color::yellow);
        EXPECT_EQ(q.image, big.quads[0].image);
    }
    const float bigHeight = big.quads[0].max.y - big.quads[0].min.y;
    RenderSystem::Get().UseHeadless(540, 960);
    UiBatch small = Draw();
    ASSERT_EQ(small.quads.size(), 2u);
    // The glyphs are made anew for the smaller screen and not scaled down, so their height is only
    // about half; the pixel of tolerance covers the rounding.
    EXPECT_NEAR(small.quads[0].max.y - small.quads[0].min.y, bigHeight / 2, 1.0f);
    EXPECT_NEAR((small.quads[0].min.x + small.quads[1].max.x) / 2, 270, 3);

    text->SetFontStyle(FontStyle::Bold);
    // Bold text comes from a font with an atlas of its own, so the quads point at another image,
    // namely the first page of the default bold font.
    EXPECT_NE(Draw().quads[0].image, small.quads[0].image);
    EXPECT_EQ(&Font::Default(true).atlas().page(0), Draw().quads[0].image);
    text->SetText("");
    EXPECT_TRUE(Draw().quads.empty());
    text->SetText("A\xC3\xA9");  // UTF-8
    // The accented letter is two bytes but a single glyph, so three bytes give two quads.
    EXPECT_EQ(Draw().quads.size(), 2u);
    EXPECT_GT(text->preferredSize().x, 20);
}

TEST(Sprite, LoadsImageFilesBottomRowFirst) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "hs_sprite_test.png";
    // Top row red, bottom row blue (files store the top row first).
    const uint8_t pixels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 128};
    // The last argument is the stride: two pixels of four bytes make 8 bytes per row.
    ASSERT_NE(stbi_write_png(file.c_str(), 2, 2, 4, pixels, 8), 0);
    auto sprite = Sprite::Load(file.string());
    // Removed before the expectations, so the file is gone even if one of them fails; the sprite
    // has its pixels by then.
    std::filesystem::remove(file);
    EXPECT_EQ(sprite->name(), "hs_sprite_test");
    EXPECT_EQ(sprite->size(), Vector2(2, 2));
    const auto& rgba = sprite->texture().rgba;
    EXPECT_EQ(rgba[2], 255);  // row 0 is the bottom: blue
    // Byte 7 is the alpha of the second pixel in the bottom row. It comes through as 128, so
    // partial transparency survives loading.
    EXPECT_EQ(rgba[7], 128);
    EXPECT_EQ(rgba[8], 255);  // row 1 is the top: red
    // The error must be a runtime_error whose message begins with the path. rfind with position 0
    // can only match at the start, and reaching ADD_FAILURE means that nothing was thrown.
    try {
        Sprite::Load("/nonexistent/ring.png");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("/nonexistent/ring.png: cannot read image", 0), 0u);
    }
    Image wrong;
    wrong.width = 3;
    wrong.height = 1;  // no pixels for it
    // The pixel data must fit the stated size: 3 x 1 needs 12 bytes and there are none, so
    // creation is refused.
    EXPECT_THROW(Sprite::Create("bad", wrong), std::invalid_argument);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(UiDraw, WorldTextFacesTheMainCameraAndShrinksWithDistance) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* label = GameObject::Create("Reward");
    auto* text = label->AddComponent<TextMesh>();
    text->SetText("25");
    text->SetFontSize(10);
    text->SetAlignment(TextAnchor::MiddleCenter);
    // The smallest rectangle around all the glyph quads. With nothing drawn it returns a default
    // Rect, which the checks below recognise by its width of 0.
    auto bounds = [&] {
        UiBatch batch = Draw();
        Rect r;
        if (batch.quads.empty())
            return r;
        Vector2 lo = batch.quads[0].min, hi = batch.quads[0].max;
        for (const UiQuad& q : batch.quads) {
            lo = Vector2::Min(lo, q.min);
            hi = Vector2::Max(hi, q.max);
        }
        return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    };
    label->transform()->SetPosition({0, 0, 10});
    Rect near = bounds();
    EXPECT_NEAR(near.center().x, 540, 2);
    EXPECT_NEAR(near.center().y, 960, 10);
    label->transform()->SetPosition({0, 0, 20});
    Rect far = bounds();
    // Twice the distance gives half the height, within the rounding of the glyphs.
    EXPECT_NEAR(far.height, near.height / 2, 2);
    label->transform()->SetPosition({0, 0, -5});  // behind the camera
    EXPECT_EQ(bounds().width, 0);
    // Back in front of the camera, so that the next empty results come from the inactive label and
    // the missing tag and not from its position.
    label->transform()->SetPosition({0, 0, 10});
    label->SetActive(false);
    EXPECT_EQ(bounds().width, 0);
    label->SetActive(true);
    cam->SetTag("Untagged");  // only the main camera shows world text
    EXPECT_EQ(bounds().width, 0);
    cam->SetTag("MainCamera");
    // Under a canvas it is still drawn once, from the camera's view.
    label->transform()->SetParent(Box("Holder", {540, 960}, {10, 10})->transform(), true);
    label->AddComponent<RectTransform>();
    // "25" has two glyphs; text drawn once by the canvas and once by the camera would give four
    // quads.
    EXPECT_EQ(Draw().quads.size(), 2u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(UiDraw, GraphicsAndCanvasGroupsFade) {
    RectTransform* r = Box("Label", {540, 960}, {100, 100});
    UiImage* image = ImageOn(r, {1, 0, 0, 1});
    auto* group = r->gameObject()->AddComponent<CanvasGroup>();
    // Only the alpha of the image is tweened, so its red must come through unchanged at the end.
    ASSERT_TRUE(DOFade(*image, 0.0f, 1.0f).isActive());
    ASSERT_TRUE(DOFade(*group, 0.5f, 1.0f).isActive());
    // By now both tweens have run out, so the final values are compared without a tolerance for a
    // fade still under way.
    rt.StepFrames(70);
    EXPECT_EQ(image->color(), Color(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
}

}  // namespace
}  // namespace engine
