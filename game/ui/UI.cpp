/*
 * Runs the in-level HUD: Start ties it to the current level and the break recorder, and from then
 * on their events move the progress bar, aim the furniture indicator and drive the loading screen.
 * A second strand is the rifle offer, which EnableBoosterAd opens and NoThanks closes by switching
 * parts on and off and moving the canvas between camera space and overlay. Flags let the booster
 * button slide in once and out once. Start throws when there is no current level, while unset
 * parts are reported or skipped.
 */
#include "game/ui/UI.h"

#include <stdexcept>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/storage/PlayerStore.h"
#include "engine/ui/LayoutRebuilder.h"
#include "game/destruction/BreakableObject.h"
#include "game/destruction/BreakableRecorder.h"
#include "game/level/Initializator.h"
#include "game/level/Level.h"
#include "game/level/MissingReference.h"
#include "game/level/ResourceManager.h"
#include "game/level/SoundList.h"
#include "game/level/StringExtensions.h"
#include "game/services/AdsManager.h"
#include "game/ui/TargetIndicator.h"
#include "game/ui/UICounterHandler.h"

using Quillfence::GameMeta::Level;

namespace {
// The canvas sits this close to the camera while the rifle model shows in front of it.
constexpr float kOfferPlaneDistance = 7.0f;

constexpr const char* kRewardPartNames[] = {"goReward[0]", "goReward[1]", "goReward[2]",
                                            "goReward[3]"};

void PlayAnimation(engine::GameObject* object) {
    if (object == nullptr)
        return;
    if (auto* animation = object->GetComponent<engine::Animation>())
        animation->Play();
}
}  // namespace

// BackCanvas and ActiveNoThanks are also started by name through Invoke, so these strings and
// those in the calls have to stay the same.
HS_DEFINE(UI, "UI") {
    c.Field("_slider", &UI::_slider)
        .Field("_textValue", &UI::_textValue)
        .Field("_audio", &UI::_audio)
        .Field("_startShooterMode", &UI::_startShooterMode)
        .Field("_reload", &UI::_reload)
        .Field("skipLevelBut", &UI::skipLevelBut)
        .Field("goReward", &UI::goReward)
        .Field("Kalash", &UI::Kalash)
        .Field("_shooterPanel", &UI::_shooterPanel)
        .Field("_rewardedImage", &UI::_rewardedImage)
        .Field("_message", &UI::_message)
        .Field("_damageLbl", &UI::_damageLbl)
        .Field("_damageLayout", &UI::_damageLayout)
        .Field("_boosterBtn", &UI::_boosterBtn)
        .Field("_showBooster", &UI::_showBooster)
        .Field("_furnitureIndicator", &UI::_furnitureIndicator)
        .Field("_loadingScreen", &UI::_loadingScreen)
        .Field("_loadingScreenProgressBar", &UI::_loadingScreenProgressBar)
        .Field("_levelLbl", &UI::_levelLbl)
        .Field("_debugLevelNameLbl", &UI::_debugLevelNameLbl)
        .Field("_debugRewardedLbl", &UI::_debugRewardedLbl)
        .Method("SetMessage", &UI::SetMessage)
        .Method("SetShowBooster", &UI::SetShowBooster)
        .Method("UpdateDamage", &UI::UpdateDamage)
        .Method("HideDamage", &UI::HideDamage)
        .Method("EnableBoosterAd", &UI::EnableBoosterAd)
        .Method("NoThanks", &UI::NoThanks)
        .Method("ShowRewardedBtn", &UI::ShowRewardedBtn)
        .Method("HideRewardedBtn", &UI::HideRewardedBtn)
        .Method("UpdateBar", &UI::UpdateBar)
        .Method("UpdateFurnitureIndicator", &UI::UpdateFurnitureIndicator)
        .Method("HandleLevelLoading", &UI::HandleLevelLoading)
        .Method("HandleLevelLoadingInProgress", &UI::HandleLevelLoadingInProgress)
        .Method("ActiveNoThanks", &UI::ActiveNoThanks)
        .Method("BackCanvas", &UI::BackCanvas)
        .Method("StartGame", &UI::StartGame);
}

void UI::Start() {
    canvas.Reset(GetComponent<engine::Canvas>());
    WarnUnsetParts();
    Level* level = Level::CurrentLevel.get();
    if (level == nullptr)
        throw engine::NullReferenceError("UI: no current level");
    // Where there is no rifle to hand over, the rifle is not shown off either.
    if (engine::PlayerStore::GetInt("LevelCount") < 2 || Initializator::noKalash ||
        !level->HasShootPlayer()) {
        if (Kalash)
            Kalash->SetActive(false);
    } else {
        // Shows the rifle off for half a second: the canvas goes into camera space so that the
        // model can stand in front of it, and the delayed BackCanvas returns it to overlay.
        CameraCanvas();
        if (canvas)
            canvas->SetPlaneDistance(kOfferPlaneDistance);
        if (_slider)
            _slider->gameObject()->SetActive(true);
        Invoke("BackCanvas", 0.5f);
    }
    if (_audio && level->GetSoundList() != nullptr) {
        _audio->SetClip(level->GetSoundList()->Select_AK_Minigun.get());
    }
    if (_textValue)
        _textValue->SetText("0%");

    // The recorder and the level live in this scene: the subscriptions end with it.
    if (Quillfence::Environment::BreakableRecorder* recorder = level->GetRecorder()) {
        recorder->OnBroke.Add(this, &UI::UpdateBar);
        recorder->OnEnableHint.Add(this, &UI::UpdateFurnitureIndicator);
    }
    level->OnLevelLoading.Add(this, &UI::HandleLevelLoading);
    level->OnLevelLoadingInProgress.Add(this, &UI::HandleLevelLoadingInProgress);

    RewardedLocked = false;
    // The sprite is swapped only when the ads manager, the image and the loaded resources are all
    // there; otherwise the image keeps what the scene gave it.
    if (AdsManager::instance && AdsManager::instance->IsBoosterFree() && _rewardedImage &&
        ResourceManager::Instance && ResourceManager::Instance->Resources) {
        _rewardedImage->SetSprite(ResourceManager::Instance->Resources->freeRewardedGetBtn.get());
    }
    UpdateDamage();
    // The booster opens the rifle offer: where there is no rifle to hand over, it is not shown.
    if (!level->HasShootPlayer())
        SetShowBooster(false);
    // The flag may have been turned off before Start ran, so the button is brought in line with it
    // here.
    if (!_showBooster && _boosterBtn)
        _boosterBtn->gameObject()->SetActive(false);
    // The default of 1 makes a store without the key show LEVEL 1.
    if (_levelLbl)
        _levelLbl->SetText("LEVEL " + std::to_string(engine::PlayerStore::GetInt("LevelCount", 1)));
    if (_debugLevelNameLbl)
        _debugLevelNameLbl->SetText(engine::SceneManager::GetActiveScene().name());
}

void UI::WarnUnsetParts() const {
    // A HUD with a missing part still counts progress and loads levels; the parts it lacks
    // do nothing.
    if (!canvas)
        MissingReference::Companion(*this, "Canvas");
    MissingReference::Check(*this, _slider, "_slider");
    MissingReference::Check(*this, _textValue, "_textValue");
    MissingReference::Check(*this, _audio, "_audio");
    MissingReference::Check(*this, _startShooterMode, "_startShooterMode");
    MissingReference::Check(*this, _reload, "_reload");
    MissingReference::Check(*this, skipLevelBut, "skipLevelBut");
    for (size_t i = 0; i < 4; ++i) {
        // RewardPart gives null both for an empty slot and for a list shorter than four, so either
        // is reported by its slot name.
        if (RewardPart(i) == nullptr)
            MissingReference::Field(*this, kRewardPartNames[i]);
    }
    MissingReference::Check(*this, Kalash, "Kalash");
    MissingReference::Check(*this, _shooterPanel, "_shooterPanel");
    MissingReference::Check(*this, _rewardedImage, "_rewardedImage");
    MissingReference::Check(*this, _message, "_message");
    MissingReference::Check(*this, _boosterBtn, "_boosterBtn");
    MissingReference::Check(*this, _loadingScreen, "_loadingScreen");
    MissingReference::Check(*this, _loadingScreenProgressBar, "_loadingScreenProgressBar");
    MissingReference::Check(*this, _debugRewardedLbl, "_debugRewardedLbl");
}

void UI::FixedUpdate() {
    // Turns are per fixed step, not per frame: at 2 degrees the rifle comes round in 180 steps,
    // the spinner at 1 degree in 360.
    if (Kalash)
        Kalash->transform()->Rotate({0.0f, 2.0f, 0.0f});
    if (engine::GameObject* spinner = RewardPart(3))
        spinner->transform()->Rotate({0.0f, 0.0f, -1.0f});
}

void UI::SetMessage(const std::string& message) {
    if (_message)
        _message->SetText(message);
}

void UI::SetShowBooster(bool show) {
    _showBooster = show;
    if (_boosterBtn)
        _boosterBtn->gameObject()->SetActive(show);
}

// Must be called while a level is current, as TotalDamage is read straight from it.
void UI::UpdateDamage() {
    if (!_damageLbl)
        return;
    _damageLbl->SetText(
        StringExtensions::PrettyString(_damageLbl->text(), Level::CurrentLevel->TotalDamage, ""));
    // The new number can change the label's width, so the layout is computed again within this
    // call instead of waiting for the next layout pass.
    if (_damageLayout)
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(_damageLayout.get());
}

void UI::HideDamage() {
    if (!_damageLbl)
        return;
    // Hides the parent, so whatever stands beside the label goes with it; a label without a parent
    // stays visible.
    if (engine::Transform* parent = _damageLbl->transform()->parent()) {
        parent->gameObject()->SetActive(false);
    }
}

void UI::CameraCanvas() {
    if (!canvas)
        return;
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(engine::Camera::main());
}

// Brings back what StartGame and NoThanks put away. The slider and part 2 make room for the offer,
// and the slider returns in NoThanks.
void UI::EnableBoosterAd() {
    CameraCanvas();
    // Play start put the shooter panel and its accept button away; the offer brings them back.
    if (_shooterPanel)
        _shooterPanel->SetActive(true);
    if (_startShooterMode)
        _startShooterMode->gameObject()->SetActive(true);
    if (Kalash)
        Kalash->SetActive(true);
    if (_slider)
        _slider->gameObject()->SetActive(false);
    if (engine::GameObject* panel = RewardPart(0))
        panel->SetActive(true);
    if (engine::GameObject* hidden = RewardPart(2))
        hidden->SetActive(false);
    // A missing ads manager counts as not free. In that case the decline control appears 2 seconds
    // after the offer opens; a free booster schedules none.
    const bool free = AdsManager::instance && AdsManager::instance->IsBoosterFree();
    if (!free)
        Invoke("ActiveNoThanks", 2.0f);
}

void UI::ActiveNoThanks() {
    if (engine::GameObject* decline = RewardPart(1))
        decline->SetActive(true);
}

void UI::NoThanks() {
    // The offer shrinks away: its accept button takes no press meanwhile (another ad), nor
    // the touch a player starts on the spot to walk.
    if (_startShooterMode)
        _startShooterMode->gameObject()->SetActive(false);
    PlayAnimation(RewardPart(0));
    if (_slider)
        _slider->gameObject()->SetActive(true);
    PlayAnimation(Kalash.get());
    // The canvas stays in camera space for half a second more, which leaves the animations time to
    // run with the model still in view.
    Invoke("BackCanvas", 0.5f);
}

void UI::BackCanvas() {
    if (canvas)
        canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
}

void UI::ShowRewardedBtn() {
    // The debug line is written before the guards, so it tells of a ready ad even when the button
    // stays away.
    if (_debugRewardedLbl)
        _debugRewardedLbl->SetText("Rewarded ready");
    if (_isRewardedShowed || RewardedLocked)
        return;
    // Nothing clears this flag, so after HideRewardedBtn the button does not slide in again. A
    // call refused by RewardedLocked leaves it unset, and a later call can still bring the button
    // in.
    _isRewardedShowed = true;
    if (_boosterBtn)
        _boosterBtn->OnCollectableInteract();
}

void UI::HideRewardedBtn() {
    // A hide that comes before the button was shown is ignored and does not use up the one allowed
    // hide.
    if (_isRewardedHided || !_isRewardedShowed)
        return;
    _isRewardedHided = true;
    if (_boosterBtn)
        _boosterBtn->OnCollectableHide();
}

// Takes progress as a fraction where 1 is full. The cast cuts off the decimals, so 0.999 shows 99%
// and 100% waits for the full value.
void UI::UpdateBar(float coefficient) {
    if (_slider)
        _slider->SetValue(coefficient);
    if (_textValue) {
        _textValue->SetText(std::to_string(static_cast<int>(coefficient * 100.0f)) + "%");
    }
}

// A null target leaves the indicator on the one it had.
void UI::UpdateFurnitureIndicator(BreakableObject* target) {
    if (_furnitureIndicator && target != nullptr)
        _furnitureIndicator->SetTarget(target->transform());
}

// Shown on the level's signal; nothing in this class hides it again.
void UI::HandleLevelLoading() {
    if (_loadingScreen)
        _loadingScreen->SetActive(true);
}

void UI::HandleLevelLoadingInProgress(float value) {
    if (_loadingScreenProgressBar)
        _loadingScreenProgressBar->SetFillAmount(value);
}

// The bound check lets callers name a fixed slot however long the designer's list is.
engine::GameObject* UI::RewardPart(size_t index) const {
    return index < goReward.size() ? goReward[index].get() : nullptr;
}

engine::Task UI::StartGame() {
    co_await engine::Delay(100, *this);
    // The button and the panel are tested after the wait, since the scene can change while this
    // task is suspended.
    if (_startShooterMode)
        _startShooterMode->gameObject()->SetActive(false);
    if (_shooterPanel)
        _shooterPanel->SetActive(false);
}
