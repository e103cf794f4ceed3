#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

class BreakableObject;
class UICounterHandler;
namespace UIHandling {
class TargetIndicator;
}

// The in-level HUD on "UI Canvas": progress bar, damage score, loading screen, message line,
// rifle offer, booster button and the off-screen furniture indicator.
class UI : public engine::Behaviour {
    HS_OBJECT(UI, engine::Behaviour)

    // Accepts the rifle offer (the ads manager adds its handler).
    engine::Ref<engine::Button> _startShooterMode;
    // Restarts the level (the level replaces its click list with Level.Retry).
    engine::Ref<engine::Button> _reload;
    // Skips the level by a rewarded ad (the ads manager adds its handler).
    engine::Ref<engine::Button> skipLevelBut;
    // The rifle-offer parts: 0 reward panel, 1 decline control, 2 hidden while the offer is
    // open, 3 spinning element.
    std::vector<engine::Ref<engine::GameObject>> goReward;
    // The rifle model of the offer.
    engine::Ref<engine::GameObject> Kalash;
    // A ready rewarded ad does not slide the booster button in while this is set.
    bool RewardedLocked = false;

    void Start() override;
    void FixedUpdate() override;

    void SetMessage(const std::string& message);
    bool ShowBooster() const { return _showBooster; }
    void SetShowBooster(bool show);
    void UpdateDamage();
    void HideDamage();
    // Opens the rifle offer.
    void EnableBoosterAd();
    // Closes the rifle offer.
    void NoThanks();
    // A rewarded ad is ready: slides the booster button in, once per level.
    void ShowRewardedBtn();
    // Slides the booster button out, once, after it slid in.
    void HideRewardedBtn();

    void UpdateBar(float coefficient);
    void UpdateFurnitureIndicator(BreakableObject* target);
    void HandleLevelLoading();
    void HandleLevelLoadingInProgress(float value);

private:
    void ActiveNoThanks();
    void BackCanvas();
    // Shows the camera-space canvas with the slider (the rifle model is drawn in 3D).
    void CameraCanvas();
    // Null when the designer left the part out.
    engine::GameObject* RewardPart(size_t index) const;
    void WarnUnsetParts() const;
    engine::Task StartGame();

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Text> _textValue;
    engine::Ref<engine::AudioSource> _audio;
    engine::Ref<engine::GameObject> _shooterPanel;
    engine::Ref<engine::UiImage> _rewardedImage;
    engine::Ref<engine::Text> _message;
    engine::Ref<engine::Text> _damageLbl;
    engine::Ref<engine::RectTransform> _damageLayout;
    engine::Ref<UICounterHandler> _boosterBtn;
    bool _showBooster = true;
    bool _isRewardedHided = false;
    bool _isRewardedShowed = false;
    engine::Ref<UIHandling::TargetIndicator> _furnitureIndicator;
    engine::Ref<engine::GameObject> _loadingScreen;
    engine::Ref<engine::UiImage> _loadingScreenProgressBar;
    // "LEVEL n": the houses played so far, the current one included.
    engine::Ref<engine::Text> _levelLbl;
    engine::Ref<engine::Text> _debugLevelNameLbl;
    engine::Ref<engine::Text> _debugRewardedLbl;
};
