#pragma once
// The level scene of the headless worlds, built in code, for the game tests and benchmarks: the
// build list of a boot scene and the levels, a loader that builds each scene by its index, the
// "UI Canvas" with the HUD and the final screen, and the "Environment" with the level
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
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/destruction/BreakableRecorder.h"
#include "game/level/GameEvent.h"
#include "game/level/Level.h"
#include "game/level/SoundList.h"
#include "game/ui/FinalUI.h"
#include "game/ui/UI.h"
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
    auto* slider = Element(scene, "SliderAnim", root)->AddComponent<engine::Animation>();
    slider->SetPlayAutomatically(false);
    if (sliderClip != nullptr)
        slider->SetClip(sliderClip);
    SetField(s.finalUI, "_sliderAnim", RefTo(slider));
    SetField(s.finalUI, "_winDamageLbl", RefTo(Label(scene, "WinDamage", root)));
    SetField(s.finalUI, "_looseDamageLbl", RefTo(Label(scene, "LoseDamage", root)));
    return s;
}

// The "UI Canvas" of a level: the HUD with only its "Reload" button and "Message" label, and
// the final screen.
struct LevelScreens {
    engine::GameObject* canvas = nullptr;
    UI* ui = nullptr;
    engine::Button* reload = nullptr;
    FinalScreen final;
};

inline LevelScreens BuildLevelScreens(engine::Scene& scene,
                                      engine::AnimationClip* sliderClip = nullptr) {
    LevelScreens s;
    s.canvas = Element(scene, "UI Canvas", nullptr);
    s.ui = s.canvas->AddComponent<UI>();
    s.reload = ButtonNamed(scene, "Reload", s.canvas->transform());
    s.ui->_reload = s.reload;
    SetField(s.ui, "_message", RefTo(Label(scene, "Message", s.canvas->transform())));
    s.final = AddFinalScreen(scene, s.canvas, sliderClip);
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
