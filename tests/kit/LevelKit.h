#pragma once
// The level scene of the headless worlds, built in code, for the game tests and benchmarks: the
// build list of a boot scene and the levels, a loader that builds each scene by its index, the
// "UI Canvas" with the whole HUD and the final screen, and the "Environment" with the level
// controller wired to them.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/destruction/BreakableRecorder.h"
#include "game/level/GameEvent.h"
#include "game/level/Level.h"
#include "game/level/SoundList.h"
#include "game/ui/FinalUI.h"
#include "game/ui/TargetIndicator.h"
#include "game/ui/UI.h"
#include "game/ui/UICounterHandler.h"
#include "tests/game/DesignerFields.h"

namespace kit {

using hs_test::RefTo;
using hs_test::SetField;

// Build index 0 the boot scene, then "scenes/Level<i>.json" for i = 1..levels.
inline std::vector<std::string> LevelBuildList(int levels) {
    std::vector<std::string> paths{"scenes/Boot.json"};
    for (int i = 1; i <= levels; ++i)
        paths.push_back("scenes/Level" + std::to_string(i) + ".json");
    return paths;
}

// Makes `paths` the build list, each scene built in code by `build` with its build index.
inline void BuildScenesInCode(std::vector<std::string> paths,
                              std::function<void(int index, engine::Scene& scene)> build) {
    engine::SceneManager::SetBuildList(std::move(paths));
    engine::SceneManager::SetSceneLoader(
        [build = std::move(build)](const std::string& path, engine::Scene& scene) {
            const auto& list = engine::SceneManager::buildList();
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i] == path) {
                    build(static_cast<int>(i), scene);
                    return;
                }
            }
            throw std::runtime_error("unknown scene " + path);
        });
}

// An object with a rectangle under `parent`, as the canvas's elements are.
inline engine::GameObject* Element(engine::Scene& scene, const char* name,
                                   engine::Transform* parent) {
    engine::GameObject* g = engine::GameObject::CreateIn(scene, name, parent);
    g->AddComponent<engine::RectTransform>();
    return g;
}

inline engine::Text* Label(engine::Scene& scene, const char* name, engine::Transform* parent) {
    return Element(scene, name, parent)->AddComponent<engine::Text>();
}

inline engine::Button* ButtonNamed(engine::Scene& scene, const char* name,
                                   engine::Transform* parent) {
    engine::GameObject* g = Element(scene, name, parent);
    g->AddComponent<engine::UiImage>();
    return g->AddComponent<engine::Button>();
}

inline engine::Animation* Animated(engine::GameObject* g, engine::AnimationClip* clip) {
    auto* a = g->AddComponent<engine::Animation>();
    a->SetPlayAutomatically(false);
    if (clip != nullptr)
        a->SetClip(clip);
    return a;
}

// The HUD on `canvas`, every part the UI is wired to: the progress slider, the buttons, the
// rifle offer, the booster, the damage label, the furniture indicator and the loading screen.
inline UI* AddHud(engine::Scene& scene, engine::GameObject* canvas, engine::AnimationClip* clip,
                  bool showBooster) {
    using engine::GameObject;
    engine::Transform* root = canvas->transform();
    auto* ui = canvas->AddComponent<UI>();
    GameObject* progress = Element(scene, "Progress", root);
    auto* slider = progress->AddComponent<engine::Slider>();
    GameObject* fill = Element(scene, "Fill", progress->transform());
    fill->AddComponent<engine::UiImage>();
    SetField(slider, "_fillRect", RefTo(fill->GetComponent<engine::RectTransform>()));
    SetField(ui, "_slider", RefTo(slider));
    SetField(ui, "_textValue", RefTo(Label(scene, "Percent", progress->transform())));
    auto* audio = canvas->AddComponent<engine::AudioSource>();
    audio->SetPlayOnAwake(false);
    SetField(ui, "_audio", RefTo(audio));
    ui->_startShooterMode = ButtonNamed(scene, "StartShooterMode", root);
    ui->_reload = ButtonNamed(scene, "Reload", root);
    ui->skipLevelBut = ButtonNamed(scene, "SkipLevel", root);
    GameObject* panel = Element(scene, "RewardPanel", root);
    Animated(panel, clip);
    GameObject* decline = Element(scene, "NoThanks", root);
    decline->SetActive(false);
    GameObject* hint = Element(scene, "OfferHint", root);
    GameObject* rays = Element(scene, "Rays", root);
    ui->goReward = {panel, decline, hint, rays};
    GameObject* kalash = GameObject::CreateIn(scene, "Kalash", root);
    Animated(kalash, clip);
    ui->Kalash = kalash;
    SetField(ui, "_shooterPanel", RefTo(Element(scene, "ShooterPanel", root)));
    GameObject* booster = Element(scene, "Booster", root);
    booster->GetComponent<engine::RectTransform>()->SetAnchoredPosition({200, 0});
    SetField(ui, "_rewardedImage", RefTo(booster->AddComponent<engine::UiImage>()));
    SetField(ui, "_boosterBtn", RefTo(booster->AddComponent<UICounterHandler>()));
    SetField(ui, "_message", RefTo(Label(scene, "Message", root)));
    GameObject* damagePanel = Element(scene, "DamagePanel", root);
    SetField(ui, "_damageLbl", RefTo(Label(scene, "DamageLbl", damagePanel->transform())));
    SetField(ui, "_damageLayout", RefTo(damagePanel->GetComponent<engine::RectTransform>()));
    SetField(ui, "_showBooster", showBooster);
    GameObject* indicator = Element(scene, "Indicator", root);
    auto* arrow = indicator->AddComponent<UIHandling::TargetIndicator>();
    SetField(arrow, "_canvasRect", RefTo(canvas->GetComponent<engine::RectTransform>()));
    SetField(ui, "_furnitureIndicator", RefTo(arrow));
    GameObject* loading = Element(scene, "LoadingScreen", root);
    loading->SetActive(false);
    SetField(ui, "_loadingScreen", RefTo(loading));
    GameObject* bar = Element(scene, "LoadingBar", loading->transform());
    SetField(ui, "_loadingScreenProgressBar", RefTo(bar->AddComponent<engine::UiImage>()));
    SetField(ui, "_debugLevelNameLbl", RefTo(Label(scene, "DebugLevelName", root)));
    SetField(ui, "_debugRewardedLbl", RefTo(Label(scene, "DebugRewarded", root)));
    return ui;
}

struct FinalScreen {
    Quillfence::UIHandling::FinalUI* finalUI = nullptr;
    engine::Button* retry = nullptr;
    engine::Button* next = nullptr;
    engine::GameObject* win = nullptr;
    engine::GameObject* lose = nullptr;
};

// The final screen on `canvas`: "Retry" and "Continue", the damage labels, the hidden
// "WinImage" and "LoseImage", and the slider animation (playing `sliderClip` when given).
inline FinalScreen AddFinalScreen(engine::Scene& scene, engine::GameObject* canvas,
                                  engine::AnimationClip* sliderClip = nullptr) {
    engine::Transform* root = canvas->transform();
    FinalScreen s;
    s.finalUI = canvas->AddComponent<Quillfence::UIHandling::FinalUI>();
    s.retry = ButtonNamed(scene, "Retry", root);
    s.next = ButtonNamed(scene, "Continue", root);
    SetField(s.finalUI, "_retryButton", RefTo(s.retry));
    SetField(s.finalUI, "_continueButton", RefTo(s.next));
    s.win = Element(scene, "WinImage", root);
    s.lose = Element(scene, "LoseImage", root);
    s.win->SetActive(false);
    s.lose->SetActive(false);
    SetField(s.finalUI, "_winImage", RefTo(s.win));
    SetField(s.finalUI, "_loseImage", RefTo(s.lose));
    SetField(s.finalUI, "_sliderAnim",
             RefTo(Animated(Element(scene, "SliderAnim", root), sliderClip)));
    SetField(s.finalUI, "_winDamageLbl", RefTo(Label(scene, "WinDamage", root)));
    SetField(s.finalUI, "_looseDamageLbl", RefTo(Label(scene, "LoseDamage", root)));
    return s;
}

// The "UI Canvas" of a level: the HUD and the final screen, their animations playing `clip`
// when given.
struct LevelScreens {
    engine::GameObject* canvas = nullptr;
    UI* ui = nullptr;
    FinalScreen final;
};

inline LevelScreens BuildLevelScreens(engine::Scene& scene, engine::AnimationClip* clip = nullptr,
                                      bool showBooster = true) {
    LevelScreens s;
    s.canvas = Element(scene, "UI Canvas", nullptr);
    s.canvas->AddComponent<engine::Canvas>();
    s.ui = AddHud(scene, s.canvas, clip, showBooster);
    s.final = AddFinalScreen(scene, s.canvas, clip);
    return s;
}

// The event channels the level controller raises; absent ones stay unset.
struct LevelChannels {
    New_Logic::Events::GameEvent* onGameStart = nullptr;
    New_Logic::Events::GameEvent* onGameEnded = nullptr;
    New_Logic::Events::GameEvent* onGameLoose = nullptr;
    New_Logic::Events::GameEvent* onLevelLoop = nullptr;
};

struct LevelController {
    engine::GameObject* environment = nullptr;
    Quillfence::GameMeta::Level* level = nullptr;
    engine::AudioSource* audio = nullptr;
    SoundList* sounds = nullptr;
};

// The "Environment": the level controller with its audio source and sound list (no clips),
// wired to the HUD, the final screen, the recorder (may be null) and the channels.
inline LevelController BuildLevelController(engine::Scene& scene, UI* ui,
                                            Quillfence::UIHandling::FinalUI* finalUI,
                                            Quillfence::Environment::BreakableRecorder* recorder,
                                            const LevelChannels& channels) {
    LevelController c;
    c.environment = engine::GameObject::CreateIn(scene, "Environment");
    c.level = c.environment->AddComponent<Quillfence::GameMeta::Level>();
    c.audio = c.environment->AddComponent<engine::AudioSource>();
    c.audio->SetPlayOnAwake(false);
    c.sounds = c.environment->AddComponent<SoundList>();
    SetField(c.level, "_finalUI", RefTo(finalUI));
    SetField(c.level, "_mainUi", RefTo(ui));
    SetField(c.level, "_recorder", RefTo(recorder));
    SetField(c.level, "_levelSoundList", RefTo(c.sounds));
    SetField(c.level, "_levelAudio", RefTo(c.audio));
    SetField(c.level, "_onGameStart", RefTo(channels.onGameStart));
    SetField(c.level, "_onGameEnded", RefTo(channels.onGameEnded));
    SetField(c.level, "_onGameLoose", RefTo(channels.onGameLoose));
    SetField(c.level, "_onLevelLoop", RefTo(channels.onLevelLoop));
    return c;
}

}  // namespace kit
