#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "engine/sdk/AdTypes.h"

namespace engine {

class Button;
class GameObject;
class Text;

/// The full-screen picture of a house ad: a canvas over everything (surviving scene loads)
/// with the ad card, a countdown line and a close button. The card calls `onClick`; the close
/// button calls `onClose` while it is shown.
class HouseAdOverlay {
public:
    /// Draw order of the overlay's canvas: above every game canvas.
    static constexpr int kSortingOrder = 30000;

    HouseAdOverlay(AdFormat format, std::function<void()> onClose, std::function<void()> onClick);
    /// Removes the overlay at the end of the frame.
    ~HouseAdOverlay();
    HouseAdOverlay(const HouseAdOverlay&) = delete;
    HouseAdOverlay& operator=(const HouseAdOverlay&) = delete;

    /// Shows the seconds left (rounded up); at 0 the line says what the countdown led to.
    void SetCountdown(float secondsLeft);
    /// Shows or hides the close button.
    void SetCloseable(bool closeable);

    GameObject* root() const { return root_.get(); }
    Button* closeButton() const { return close_.get(); }
    Button* adButton() const { return card_.get(); }
    Text* countdownText() const { return countdown_.get(); }

private:
    AdFormat format_;
    Ref<GameObject> root_;
    Ref<Button> close_;
    Ref<Button> card_;
    Ref<Text> countdown_;
};

}  // namespace engine
