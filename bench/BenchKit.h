#pragma once
// Scene building shared by the game benchmarks: designer fields set by name, and the level
// controller with the screens and sounds its first frame needs.
#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/destruction/BreakableRecorder.h"
#include "game/level/GameEvent.h"
#include "game/level/Level.h"
#include "game/level/SoundList.h"
#include "game/ui/FinalUI.h"
#include "game/ui/UI.h"

namespace bench {

/// Writes a designer field by name, as a scene file does.
inline void Set(engine::Object* object, const char* field, const engine::Value& value) {
    const engine::ClassInfo* owner = nullptr;
    const engine::FieldInfo* info = object->GetClassInfo().FindField(field, &owner);
    info->assign(owner->SelfOf(object), value);
}

inline engine::Value RefTo(engine::Object* object) {
    return engine::Value::MakeRef(object);
}

/// The "UI Canvas": the HUD and the final screen with its buttons, labels and images.
struct LevelScreens {
    UI* ui = nullptr;
    Quillfence::UIHandling::FinalUI* finalUI = nullptr;
    engine::GameObject* win = nullptr;
    engine::GameObject* lose = nullptr;
};

inline LevelScreens BuildLevelScreens(engine::Scene& scene) {
    using engine::GameObject;
    LevelScreens s;
    GameObject* canvas = GameObject::CreateIn(scene, "UI Canvas");
    s.ui = canvas->AddComponent<UI>();
    s.finalUI = canvas->AddComponent<Quillfence::UIHandling::FinalUI>();
    auto child = [&](const char* name) {
        return GameObject::CreateIn(scene, name, canvas->transform());
    };
    s.ui->_reload = child("Reload")->AddComponent<engine::Button>();
    Set(s.finalUI, "_retryButton", RefTo(child("Retry")->AddComponent<engine::Button>()));
    Set(s.finalUI, "_continueButton", RefTo(child("Continue")->AddComponent<engine::Button>()));
    Set(s.finalUI, "_winDamageLbl", RefTo(child("WinDamage")->AddComponent<engine::Text>()));
    Set(s.finalUI, "_looseDamageLbl", RefTo(child("LoseDamage")->AddComponent<engine::Text>()));
    s.win = child("Win");
    s.lose = child("Lose");
    Set(s.finalUI, "_winImage", RefTo(s.win));
    Set(s.finalUI, "_loseImage", RefTo(s.lose));
    Set(s.finalUI, "_sliderAnim", RefTo(canvas->AddComponent<engine::Animation>()));
    return s;
}

/// The "Environment" object: the level controller with its audio source and sound list (no
/// clips), wired to the screens, the recorder and the start event.
struct LevelController {
    engine::GameObject* environment = nullptr;
    Quillfence::GameMeta::Level* level = nullptr;
    SoundList* sounds = nullptr;
};

inline LevelController BuildLevelController(engine::Scene& scene, const LevelScreens& screens,
                                            Quillfence::Environment::BreakableRecorder* recorder,
                                            New_Logic::Events::GameEvent& onGameStart) {
    LevelController c;
    c.environment = engine::GameObject::CreateIn(scene, "Environment");
    c.level = c.environment->AddComponent<Quillfence::GameMeta::Level>();
    auto* audio = c.environment->AddComponent<engine::AudioSource>();
    audio->SetPlayOnAwake(false);
    c.sounds = c.environment->AddComponent<SoundList>();
    Set(c.level, "_finalUI", RefTo(screens.finalUI));
    Set(c.level, "_mainUi", RefTo(screens.ui));
    Set(c.level, "_recorder", RefTo(recorder));
    Set(c.level, "_levelSoundList", RefTo(c.sounds));
    Set(c.level, "_levelAudio", RefTo(audio));
    Set(c.level, "_onGameStart", RefTo(&onGameStart));
    return c;
}

}  // namespace bench
