#pragma once
// A headless world whose build list holds ten level scenes built in code, each with the level
// controller, a complete HUD (the UI and the final screen on "UI Canvas"), the ads manager, the
// analytics handler, the interstitial timer and the sound registry. The SDKs are the local
// ones with quick house ads (or a test network), writing events to a temporary file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdk/AdSettings.h"
#include "engine/sdk/SdkServices.h"
#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/destruction/BreakableRecorder.h"
#include "game/level/GameEvent.h"
#include "game/level/Initializator.h"
#include "game/level/Level.h"
#include "game/level/ResourceData.h"
#include "game/level/ResourceManager.h"
#include "game/level/SoundList.h"
#include "game/player/PlayerMoverInput.h"
#include "game/services/AdsManager.h"
#include "game/services/AdsTimer.h"
#include "game/services/AnalyticsEventsHandler.h"
#include "game/ui/FinalUI.h"
#include "game/ui/TargetIndicator.h"
#include "game/ui/UI.h"
#include "game/ui/UICounterHandler.h"
#include "tests/engine/sdk/SdkTestKit.h"
#include "tests/game/DesignerFields.h"
#include "tests/kit/LevelKit.h"

namespace hud_test {

using engine::sdktest::ReadLines;
using engine::sdktest::TempFolder;
using engine::sdktest::TestAdSettings;
using hs_test::RefTo;
using hs_test::SetField;

// What one level scene holds, found again after it loaded.
struct LevelScene {
    // Plain pointers into the loaded scene, owning nothing. They describe the scene that was
    // current when they were collected, so take a new LevelScene after another load.
    Quillfence::GameMeta::Level* level = nullptr;
    UI* ui = nullptr;
    Quillfence::UIHandling::FinalUI* finalUI = nullptr;
    Quillfence::Environment::BreakableRecorder* recorder = nullptr;
    AdsManager* ads = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* percent = nullptr;
    engine::Text* damage = nullptr;
    engine::Text* rewardedState = nullptr;
    engine::Text* levelName = nullptr;
    engine::Button* reload = nullptr;
    engine::Button* skipLevel = nullptr;
    engine::Button* shooterMode = nullptr;
    engine::Button* next = nullptr;
    engine::Button* retry = nullptr;
    engine::GameObject* kalash = nullptr;
    engine::GameObject* shooterPanel = nullptr;
    // Indexed as 0 RewardPanel, 1 NoThanks, 2 OfferHint, 3 Rays; tests use these numbers directly.
    engine::GameObject* rewardPart[4] = {};
    // This image and the booster rectangle below are two components of the same "Booster" object.
    engine::UiImage* rewardedImage = nullptr;
    engine::RectTransform* booster = nullptr;
    engine::GameObject* loadingScreen = nullptr;
    engine::UiImage* loadingBar = nullptr;
    UIHandling::TargetIndicator* indicator = nullptr;
};

class HudWorld {
public:
    // Levels use the build indices 1 to 10, index 0 being the boot slot, so the highest level's
    // index equals this number.
    static constexpr int kLevels = 10;

    explicit HudWorld(std::filesystem::path analyticsFile) {
        // These three are static and would otherwise carry their values from one test into the
        // next in the same process.
        AdsTimer::Timer = 0.0f;
        AdsTimer::Finished = false;
        Initializator::noKalash = false;
        engine::RenderSystem::Get().UseHeadless(1080, 1920);
        engine::SdkServices::Get().UseAdSettings(TestAdSettings());
        engine::SdkServices::Get().UseAnalyticsOutput(std::move(analyticsFile));
        // The builder captures this world and reads its switches when a scene is built, not here.
        // That is why the clip and the sprite may be created further down, and why a test can
        // change a switch between two Open calls.
        kit::BuildScenesInCode(kit::LevelBuildList(kLevels), [this](int index, engine::Scene& s) {
            // Throws instead of giving an empty scene, so a test that ends up at index 0 fails
            // with a clear reason.
            if (index == 0)
                throw std::runtime_error("this world has no boot scene");
            BuildLevel(index, s);
        });
        engine::SampleBuffer samples;
        samples.frequency = 8000;
        samples.samples.assign(8000, 0.1f);
        clip = engine::AudioClip::Create("clip", std::move(samples));
        // One clip serves as every sound here; the resources keep a plain pointer while the
        // unique_ptr member owns it.
        resources.Win = clip.get();
        resources.Lose = clip.get();
        freeSprite = engine::Sprite::Create("free", engine::Image{});
        resources.freeRewardedGetBtn = freeSprite.get();
        // Shared by all animated parts, so at the default frame time an animation lasts two
        // frames.
        animationClip.SetLength(0.5f);
    }
    ~HudWorld() {
        // The scene builder holds a pointer to this world, so it must not stay registered after
        // the world is gone.
        engine::SceneManager::SetSceneLoader({});
        // The time scale is global, so a value changed by game code would slow or stop the next
        // test's frames.
        engine::Time::SetTimeScale(1.0f);
    }

    // Loads `index` and runs its first frame (creation and first-frame calls).
    LevelScene Open(int index) {
        // Both frames use dt, so a test that wants another frame time has to set it before
        // opening.
        engine::SceneManager::LoadScene(index);
        rt.Step(dt);
        rt.Step(dt);
        return Current();
    }
    void Step(int frames = 1) { rt.StepFrames(frames, dt); }
    // Steps until `done` or `seconds` of frames have run; true when it became true.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        // The division is cut to a whole number and one frame is added, so the wait is not shorter
        // than asked: 0.9 s at 0.25 s gives 3 + 1 frames, and 1 s gives 5.
        return rt.StepUntil(done, static_cast<int>(seconds / dt) + 1, dt);
    }
    int ActiveIndex() const { return engine::SceneManager::GetActiveScene().buildIndex(); }

    // The level and the ads manager come from their static references, three parts by type and the
    // rest by object name. A name that is not in the scene throws in Lookup, so renaming an object
    // in the kit shows up here first.
    LevelScene Current() const {
        LevelScene s;
        s.level = Quillfence::GameMeta::Level::CurrentLevel.get();
        s.ui = engine::Object::FindObjectOfType<UI>();
        s.finalUI = engine::Object::FindObjectOfType<Quillfence::UIHandling::FinalUI>();
        s.recorder = engine::Object::FindObjectOfType<Quillfence::Environment::BreakableRecorder>();
        s.ads = AdsManager::instance.get();
        auto find = [](const char* name) { return Lookup(name); };
        s.canvas = find("UI Canvas")->GetComponent<engine::Canvas>();
        s.slider = find("Progress")->GetComponent<engine::Slider>();
        s.percent = find("Percent")->GetComponent<engine::Text>();
        s.damage = find("DamageLbl")->GetComponent<engine::Text>();
        s.rewardedState = find("DebugRewarded")->GetComponent<engine::Text>();
        s.levelName = find("DebugLevelName")->GetComponent<engine::Text>();
        s.reload = find("Reload")->GetComponent<engine::Button>();
        s.skipLevel = find("SkipLevel")->GetComponent<engine::Button>();
        s.shooterMode = find("StartShooterMode")->GetComponent<engine::Button>();
        s.next = find("Continue")->GetComponent<engine::Button>();
        s.retry = find("Retry")->GetComponent<engine::Button>();
        s.kalash = find("Kalash");
        s.shooterPanel = find("ShooterPanel");
        // The order sets the indices of rewardPart, so a change here changes what the tests check.
        const char* parts[4] = {"RewardPanel", "NoThanks", "OfferHint", "Rays"};
        for (int i = 0; i < 4; ++i)
            s.rewardPart[i] = find(parts[i]);
        s.rewardedImage = find("Booster")->GetComponent<engine::UiImage>();
        s.booster = find("Booster")->GetComponent<engine::RectTransform>();
        s.loadingScreen = find("LoadingScreen");
        s.loadingBar = find("LoadingBar")->GetComponent<engine::UiImage>();
        s.indicator = find("Indicator")->GetComponent<UIHandling::TargetIndicator>();
        return s;
    }

    // The first T in a scene being built (not searched by the usual lookups yet).
    template <class T>
    static T* FindIn(engine::Scene& scene) {
        // Searches root by root, inactive objects included, and gives null when no root holds a T.
        for (const auto& root : scene.roots())
            if (T* t = root->GetComponentInChildren<T>(true))
                return t;
        return nullptr;
    }

    static int32_t Stored(const char* key) { return engine::PlayerStore::GetInt(key); }
    // Write values before Open if the level is to start with them.
    static void Store(const char* key, int32_t value) { engine::PlayerStore::SetInt(key, value); }

    // Frame time: a quarter of a second unless a test sets another.
    float dt = 0.25f;
    // Declared before the store, the log and the assets, so it is built ahead of them and
    // destroyed after them. The destructor's body still runs with it alive.
    engine::Runtime rt;
    engine::ScopedPlayerStore store;
    engine::LogCapture log;
    // HUD settings read while a level scene is built.
    bool showBooster = true;
    // Copied into the ads manager as the scene is built, so a change takes effect at the next
    // Open.
    bool boosterFree = false;
    // The level line's inactive rifle player, which the rifle reward puts in play.
    bool withRiflePlayer = true;
    // Called for every level built while it is set, with the build index and the scene still under
    // construction. Tests use it to add objects or to unset fields before the first frame.
    std::function<void(int index, engine::Scene& scene)> extraContent;

    // The clip and the sprite are owned here; resources and the level's sounds only point at them.
    std::unique_ptr<engine::AudioClip> clip;
    std::unique_ptr<engine::Sprite> freeSprite;
    ResourceData resources;
    New_Logic::Events::GameEvent onGameStart, onRewardedGranted, onRewardedLoaded;
    engine::AnimationClip animationClip;

private:
    // Any object of the loaded scenes by name, inactive ones too.
    static engine::GameObject* Lookup(std::string_view name) {
        // Walks all transforms, so the first match wins if two objects share a name.
        for (engine::Transform* t : engine::Object::FindObjectsOfType<engine::Transform>(true))
            if (t->gameObject()->name() == name)
                return t->gameObject();
        // Throwing here keeps Current from calling GetComponent on a null object.
        throw std::logic_error("no object " + std::string(name));
    }

    void BuildLevel(int index, engine::Scene& scene) {
        using engine::GameObject;
        GameObject* camera = GameObject::CreateIn(scene, "Main Camera");
        // The offer's canvas check compares against Camera::main(), which needs a camera with this
        // tag.
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();

        const kit::LevelScreens screens =
            kit::BuildLevelScreens(scene, &animationClip, showBooster);
        const kit::FinalScreen& screen = screens.final;
        engine::GameObject* canvas = screens.canvas;

        auto* recorder = GameObject::CreateIn(scene, "Recorder")
                             ->AddComponent<Quillfence::Environment::BreakableRecorder>();
        kit::Animated(GameObject::CreateIn(scene, "loadImage"), &animationClip);

        GameObject* services = GameObject::CreateIn(scene, "Services");
        auto* ads = services->AddComponent<AdsManager>();
        SetField(ads, "_onRewardedGranted", RefTo(&onRewardedGranted));
        SetField(ads, "_onRewardedLoaded", RefTo(&onRewardedLoaded));
        SetField(ads, "_isBoosterFree", boosterFree);
        services->AddComponent<AnalyticsEventsHandler>();
        GameObject* timer = GameObject::CreateIn(scene, "AdsTimer");
        timer->SetTag("Timer");
        timer->AddComponent<AdsTimer>();

        // The controller is given the UI, the final screen and the recorder, so all three have to
        // be built above.
        const kit::LevelController controller =
            kit::BuildLevelController(scene, canvas->GetComponent<UI>(), screen.finalUI, recorder,
                                      {.onGameStart = &onGameStart});
        auto* level = controller.level;
        controller.sounds->Win = clip.get();
        controller.sounds->Lose = clip.get();
        controller.sounds->Select_AK_Minigun = clip.get();
        // True for index 10 alone.
        level->LastLevel = index == kLevels;
        if (withRiflePlayer) {
            GameObject* shooter = GameObject::CreateIn(scene, "Shoot Player");
            // Without this object _shootPlayer stays unset, and the HUD then makes no rifle offer
            // at level start.
            shooter->SetActive(false);
            SetField(level, "_shootPlayer",
                     RefTo(shooter->AddComponent<Quillfence::PlayerBehaviour::PlayerMoverInput>()));
        }
        // Placed after the parts above so that it can find and change any of them.
        if (extraContent)
            extraContent(index, scene);
        // Last: the manager leaves the scene's roots in its creation call.
        GameObject::CreateIn(scene, "Resources")->AddComponent<ResourceManager>()->Resources =
            &resources;
    }
};

}  // namespace hud_test
