#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

// The in-level HUD on "UI Canvas": progress bar, damage score, loading screen, message line,
// rifle offer and booster button.
class UI : public engine::Behaviour {
    HS_OBJECT(UI, engine::Behaviour)

    // Accepts the rifle offer.
    engine::Ref<engine::Button> _startShooterMode;
    // Restarts the level (the level replaces its click list with Level.Retry).
    engine::Ref<engine::Button> _reload;
    // Skips the level by a rewarded ad.
    engine::Ref<engine::Button> skipLevelBut;
    // The rifle-offer parts: 0 reward panel, 1 decline control, 2 hidden while the offer is
    // open, 3 spinning element.
    std::vector<engine::Ref<engine::GameObject>> goReward;
    // The rifle model of the offer.
    engine::Ref<engine::GameObject> Kalash;
    // A ready rewarded ad does not slide the booster button in while this is set.
    bool RewardedLocked = false;

    // Shows `message` on the debug message line.
    void SetMessage(const std::string& message);

private:
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Text> _textValue;
    engine::Ref<engine::AudioSource> _audio;
    engine::Ref<engine::GameObject> _shooterPanel;
    engine::Ref<engine::UiImage> _rewardedImage;
    engine::Ref<engine::Text> _message;
    engine::Ref<engine::Text> _damageLbl;
    engine::Ref<engine::RectTransform> _damageLayout;
    bool _showBooster = true;
    bool _isRewardedHided = false;
    bool _isRewardedShowed = false;
    engine::Ref<engine::GameObject> _loadingScreen;
    engine::Ref<engine::UiImage> _loadingScreenProgressBar;
    engine::Ref<engine::Text> _debugLevelNameLbl;
    engine::Ref<engine::Text> _debugRewardedLbl;
};
