/*
 * Builds the full-screen ad cover as a small UI tree under its own canvas, then keeps handles to
 * the parts that change while it is up. The constructor creates everything and hands the two
 * callbacks to the card and Close buttons; taps do nothing here beyond running them. Afterwards
 * the owner drives the display through SetCountdown and SetCloseable, since no timer runs in this
 * code. Destroying the overlay destroys the tree's root object.
 */
#include "engine/sdk/HouseAdOverlay.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {

namespace {

constexpr Color kBackdrop{0.04f, 0.05f, 0.08f, 0.94f};
constexpr Color kCard{0.96f, 0.45f, 0.13f, 1.0f};
constexpr Color kCardInner{0.78f, 0.30f, 0.07f, 1.0f};
constexpr Color kDark{0.12f, 0.13f, 0.17f, 0.92f};

// Creates a child object with a laid-out rectangle. Where the two anchors differ on an axis, the
// size is added to the anchored span: the title's width of -80 inside the 880-wide card gives 800,
// and the backdrop's zero size fills its parent.
RectTransform* Element(Transform* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                       Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetParent(parent, false);
    auto* r = g->AddComponent<RectTransform>();
    r->SetLayout(anchorMin, anchorMax, pivot, position, size);
    return r;
}

RectTransform* Centered(Transform* parent, const char* name, Vector2 position, Vector2 size) {
    return Element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

UiImage* Panel(RectTransform* r, const Color& color, float cornerRadius) {
    auto* image = r->gameObject()->AddComponent<UiImage>();
    image->SetColor(color);
    image->SetCornerRadius(cornerRadius);
    return image;
}

Text* Label(RectTransform* r, std::string text, int size, const Color& color, bool bold) {
    auto* label = r->gameObject()->AddComponent<Text>();
    label->SetText(std::move(text));
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetFontStyle(bold ? FontStyle::Bold : FontStyle::Normal);
    label->SetAlignment(TextAnchor::MiddleCenter);
    // Text takes no touches, so a tap on a caption reaches the panel or button beneath it.
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace

HouseAdOverlay::HouseAdOverlay(AdFormat format, std::function<void()> onClose,
                               std::function<void()> onClick)
    : format_(format) {
    GameObject* root = GameObject::Create("House Ad");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(kSortingOrder);
    // The ad must outlast a scene change; the destructor is what removes it.
    Object::DontDestroyOnLoad(root);
    root_.Reset(root);
    Transform* top = root->transform();

    // Catches every touch so nothing below reacts while the ad is up.
    Panel(Element(top, "Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), kBackdrop, 0);

    RectTransform* card = Centered(top, "Card", {0, 40}, {880, 1180});
    Panel(card, kCard, 56);
    auto* cardButton = card->gameObject()->AddComponent<Button>();
    cardButton->onClick().AddListener(std::move(onClick));
    card_.Reset(cardButton);
    Transform* inside = card->transform();

    // Anchor and pivot are both the top-left corner, so the badge sits 40 in from the left and 40
    // down.
    RectTransform* badge = Element(inside, "Badge", {0, 1}, {0, 1}, {0, 1}, {40, -40}, {120, 64});
    Panel(badge, kDark, 20);
    Label(Centered(badge->transform(), "Text", {0, 0}, {120, 64}), "AD", 36, Color::white, true);

    Label(Element(inside, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -150}, {-80, 140}),
          "Smash it all!", 92, Color::white, true);
    RectTransform* art = Centered(inside, "Art", {0, 30}, {600, 520});
    Panel(art, kCardInner, 40);
    Label(Centered(art->transform(), "Text", {0, 0}, {560, 480}),
          format == AdFormat::Rewarded ? "Watch to the end\nfor your reward"
                                       : "New houses\nto wreck\nevery week",
          60, Color::white, false);
    RectTransform* call =
        Element(inside, "Call", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 70}, {640, 150});
    // A radius of 75 is half the height of 150, which makes the ends fully round.
    Panel(call, Color::white, 75);
    Label(Centered(call->transform(), "Text", {0, 0}, {620, 150}), "Tap to learn more", 54, kCard,
          true);

    // Starts empty and stays so until the first SetCountdown.
    countdown_.Reset(
        Label(Element(top, "Countdown", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 150}, {960, 110}), "",
              56, Color::white, false));

    // Nothing here hides the button at the start, so a countdown that must block closing needs
    // SetCloseable(false) from the owner.
    RectTransform* close = Element(top, "Close", {1, 1}, {1, 1}, {1, 1}, {-40, -60}, {240, 110});
    Panel(close, kDark, 55);
    Label(Centered(close->transform(), "Text", {0, 0}, {240, 110}), "Close", 48, Color::white,
          true);
    auto* closeButton = close->gameObject()->AddComponent<Button>();
    closeButton->onClick().AddListener(std::move(onClose));
    close_.Reset(closeButton);
}

HouseAdOverlay::~HouseAdOverlay() {
    Object::Destroy(root_.get());
}

void HouseAdOverlay::SetCountdown(float secondsLeft) {
    if (!countdown_)
        return;
    // Rounds up, so 4.2 seconds reads 5 and 0.1 still reads 1; the finished text appears only at
    // zero or below.
    const int whole = static_cast<int>(std::ceil(secondsLeft));
    if (format_ == AdFormat::Rewarded)
        countdown_->SetText(whole > 0 ? "Reward in " + std::to_string(whole) : "Reward earned!");
    else
        countdown_->SetText(whole > 0 ? "Close in " + std::to_string(whole) : "");
}

void HouseAdOverlay::SetCloseable(bool closeable) {
    // Switches the whole button object, caption included, while the card stays tappable.
    if (close_)
        close_->gameObject()->SetActive(closeable);
}

}  // namespace engine
