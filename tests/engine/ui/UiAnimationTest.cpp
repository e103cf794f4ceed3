/*
 * Plays one JSON clip on a panel and checks that its three curves reach the image's colour, the
 * rectangle's position and the group's alpha on the same object.
 */
#include <memory>

#include "UiFixture.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"

namespace engine {
namespace {

class UiAnimationTest : public UiFixture {};

TEST_F(UiAnimationTest, ClipsDriveColourAnchoredPositionAndGroupAlpha) {
    RectTransform* panel =
        Element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* image = panel->gameObject()->AddComponent<UiImage>();
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    auto clip = AnimationClip::FromJson(R"({"curves": [
        {"property": "color.a", "keys": [[0, 1], [1, 0]]},
        {"property": "anchoredPosition.y", "keys": [[0, 0], [1, 200]]},
        {"property": "alpha", "keys": [[0, 1], [1, 0.5]]}]})",
                                        "fade.clip.json");
    auto* player = panel->gameObject()->AddComponent<Animation>();
    player->SetClip(clip.get());
    ASSERT_TRUE(player->Play());
    // 25 frames of 0.02 s reach the middle of the one-second clip: colour alpha 0.5, y 100 and
    // group alpha 0.75. One frame changes them by 0.02, 4 and 0.01, so the tolerances allow for
    // being a frame off.
    rt.StepFrames(25, 0.02f);
    EXPECT_NEAR(image->color().a, 0.5f, 0.03f);
    EXPECT_NEAR(panel->anchoredPosition().y, 100.0f, 5.0f);
    EXPECT_NEAR(group->alpha(), 0.75f, 0.02f);
}

}  // namespace
}  // namespace engine
