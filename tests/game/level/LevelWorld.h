/*
 * Supplies the scenes for the tests by installing a loader whose builder calls back into the
 * LevelWorld. Each load builds its scene afresh from the public settings as they stand at that
 * moment, so a setting must be changed before the load it is meant for. Open loads a scene and
 * steps it, and Current collects its objects into a LevelScene. Clips, the data asset and the
 * event channels live in the world and are shared by the scenes built during its life, while the
 * scenes only refer to them.
 */
#pragma once
// A headless world with a build list of a boot scene and ten level scenes built in code, each
// level carrying the objects the level controller needs. Shared by the level and destruction
// tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "game/camera/PlayerCamera.h"
#include "game/destruction/BreakableRecorder.h"
#include "game/effects/AlphaEmersionFX.h"
#include "game/level/GameEvent.h"
#include "game/level/Initializator.h"
#include "game/level/Level.h"
#include "game/level/ObjectPooler.h"
#include "game/level/ResourceData.h"
#include "game/level/ResourceManager.h"
#include "game/level/SoundList.h"
#include "game/neighbour/EnemyEye.h"
#include "game/neighbour/EnemyMoverLogic.h"
#include "game/player/PlayerMoverInput.h"
#include "game/services/AdsManager.h"
#include "game/services/AdsTimer.h"
#include "game/services/AnalyticsEventsHandler.h"
#include "game/ui/FinalUI.h"
#include "game/ui/RewardView.h"
#include "game/ui/UI.h"
#include "tests/game/DesignerFields.h"
#include "tests/kit/LevelKit.h"

namespace hs_test {

// An interstitial that is ready on demand.
class TestAds : public AdsManager {
public:
    // Off at first, so leaving a level shows no ad until a test asks for one.
    bool interstitialReady = false;
    bool IsInterstitialReady() const override { return interstitialReady; }
};

struct FinishEvent {
    int32_t levelNumber = 0;
    std::string levelName;
    int32_t levelCount = 0;
    int32_t levelLoop = 0;
    std::string result;
    int32_t time = 0;
};

// Keeps the finish reports the level sends.
class RecordingAnalytics : public AnalyticsEventsHandler {
public:
    // One entry for each report, so a test can also prove that nothing was sent or that nothing
    // was sent twice.
    std::vector<FinishEvent> finished;
    std::vector<int32_t> completed;
    void SendEventEnd(int32_t level_number, const std::string& level_name, int32_t level_count,
                      int32_t level_loop, const std::string& result, int32_t time) override {
        // The braces fill FinishEvent by position. Several neighbouring fields are plain integers,
        // so a changed field order would still compile and mix up the numbers.
        finished.push_back({level_number, level_name, level_count, level_loop, result, time});
    }
    void EndLevel(int32_t end) override { completed.push_back(end); }

    // The start reports: "Level Started"'s value, and "level_start"'s name and level count.
    std::vector<int32_t> levelStarts;
    // Only the name and the level count are kept; the other two numbers of the start report are
    // dropped.
    std::vector<std::pair<std::string, int32_t>> starts;
    void LevelStart(int32_t start) override { levelStarts.push_back(start); }
    void SendEventStart(int32_t, const std::string& level_name, int32_t level_count,
                        int32_t) override {
        starts.emplace_back(level_name, level_count);
    }
};

// What one level scene holds, found again after it loaded.
struct LevelScene {
    // Plain pointers without ownership, good only until the scene is replaced; after that, call
    // Current() again. A member stays null when the scene lacks the object, such as the recorder
    // when withRecorder is off.
    Quillfence::GameMeta::Level* level = nullptr;
    UI* ui = nullptr;
    Quillfence::UIHandling::FinalUI* finalUI = nullptr;
    Quillfence::Environment::BreakableRecorder* recorder = nullptr;
    engine::Button* reload = nullptr;
    engine::Button* retry = nullptr;
    engine::Button* next = nullptr;
    engine::Animation* loadImage = nullptr;
    TestAds* ads = nullptr;
    RecordingAnalytics* analytics = nullptr;
    ObjectPooler* pooler = nullptr;
};

class LevelWorld {
public:
    // Sixty steps make one second, so a test that wants 2.5 s of play steps 150 frames.
    static constexpr float kDt = 1.0f / 60.0f;
    // Level scenes have the indices 1 to 10; index 0 is the boot scene.
    static constexpr int kLevels = 10;

    LevelWorld() {
        // These statics outlive a world, so each new one resets them; otherwise a test that opened
        // the ad gate would change the next. A test that wants other values must set them after
        // making its world.
        AdsTimer::Timer = 0.0f;
        AdsTimer::Finished = false;
        Initializator::noKalash = false;
        engine::Pointer::Reset();
        // The builder keeps this world's address and runs at each later scene load, not now. That
        // is why settings changed after construction still count.
        kit::BuildScenesInCode(kit::LevelBuildList(kLevels),
                               [this](int index, engine::Scene& s) { Build(index, s); });

        // Goes over the addresses of the owners, so the new clips end up in the members
        // themselves.
        for (auto* clip : {&levelWin, &levelLose, &assetWin, &assetLose}) {
            *clip = LongClip();
        }
        // Makes one clip for each value from 0 up to and including Listwa.
        for (int i = 0; i <= static_cast<int>(AudioBreakType::Listwa); ++i) {
            breakClips.push_back(LongClip());
        }
        resources.Win = assetWin.get();
        resources.Lose = assetLose.get();
        // Clip i goes into slot i, so the table needs a slot for each clip made above, and its
        // order decides which material gets which clip. A new break type needs a slot here too, or
        // the loop below would write past the end.
        engine::Ref<engine::AudioClip>* byType[] = {
            &resources.Wood,       &resources.Glass,   &resources.Metal, &resources.Ceramic,
            &resources.Fortepiano, &resources.Cushion, &resources.Bead,  &resources.Dishes,
            &resources.Electronic, &resources.Stone,   &resources.Listwa};
        for (size_t i = 0; i < breakClips.size(); ++i) {
            *byType[i] = breakClips[i].get();
        }
        // One second is sixty steps, so the overlay is still playing when a test looks at it right
        // after a press.
        loadClip.SetLength(1.0f);
    }

    // The loader still refers to this world, so it is taken out before the members go; a later
    // load would otherwise call into a destroyed object.
    ~LevelWorld() { engine::SceneManager::SetSceneLoader({}); }

    // Loads `index` and runs its first frame (creation and first-frame calls).
    LevelScene Open(int index) {
        // When these steps are done the level has stored its save and wired its buttons. They
        // advance the clock by two frames, which tests of play time have to allow for.
        engine::SceneManager::LoadScene(index);
        rt.Step(kDt);
        rt.Step(kDt);
        return Current();
    }

    LevelScene Current() const {
        LevelScene s;
        s.level = engine::Object::FindObjectOfType<Quillfence::GameMeta::Level>();
        s.ui = engine::Object::FindObjectOfType<UI>();
        s.finalUI = engine::Object::FindObjectOfType<Quillfence::UIHandling::FinalUI>();
        s.recorder = engine::Object::FindObjectOfType<Quillfence::Environment::BreakableRecorder>();
        // The service instances are held by their base types; the cast gives null if the current
        // one is not the test's own class.
        s.ads = dynamic_cast<TestAds*>(AdsManager::instance.get());
        s.analytics = dynamic_cast<RecordingAnalytics*>(AnalyticsEventsHandler::instance.get());
        s.pooler = ObjectPooler::Instance.get();
        if (auto* go = engine::GameObject::Find("loadImage")) {
            s.loadImage = go->GetComponent<engine::Animation>();
        }
        // Gives null both when no object of that name is found and when it has no button.
        auto button = [](const char* name) -> engine::Button* {
            auto* go = engine::GameObject::Find(name);
            return go != nullptr ? go->GetComponent<engine::Button>() : nullptr;
        };
        s.reload = button("Reload");
        s.retry = button("Retry");
        s.next = button("Continue");
        return s;
    }

    int ActiveIndex() const { return engine::SceneManager::GetActiveScene().buildIndex(); }

    // Cannot be const, because GetOrAdd may have to create the audio system first.
    size_t Voices() { return rt.GetOrAdd<engine::AudioSystem>().mixer().voiceCount(); }

    static int32_t Stored(const char* key) { return engine::PlayerStore::GetInt(key); }
    static void Store(const char* key, int32_t value) { engine::PlayerStore::SetInt(key, value); }

    // Builds the boot scene (index 0) or a level scene.
    void Build(int index, engine::Scene& scene) {
        if (index == 0) {
            BuildBoot(scene);
        } else {
            BuildLevel(index, scene);
        }
        // Runs on the finished scene, so a hook can find, rewire or rename what was built above,
        // or throw to make the load fail.
        if (extraContent) {
            extraContent(index, scene);
        }
        // Last: the manager leaves the scene's roots in its creation call (to survive loads or
        // to be removed), and the engine's wake-up pass must not skip the root after it.
        AddResources(scene);
    }

    // Being declared first, the runtime is constructed before the store, the log and the assets
    // and destroyed after them.
    engine::Runtime rt;
    // Tests count on starting without stored progress: a first win brings LevelCount to 1.
    engine::ScopedPlayerStore store;
    // Collects from the start, so messages from a level's first frame can be looked up after Open.
    engine::LogCapture log;

    // Level-scene settings read while a scene is built.
    bool withRecorder = true;
    // When off, the level gets a null loop channel while onLevelLoop itself still exists and can
    // be listened to.
    bool withLoopChannel = true;
    // The level scene with this index gets the LastLevel flag; 0 flags none, as index 0 is the
    // boot scene.
    int lastLevelIndex = kLevels;
    // Adds the two player characters, the neighbour with his eye and the camera.
    bool withCharacters = false;
    // More objects for the scene being built (breakables, probes).
    std::function<void(int index, engine::Scene& scene)> extraContent;

    // These own the clips. Scenes are handed plain pointers, so a reloaded level uses the same
    // clips again. The level pair holds the jingles, the asset pair the data asset's clips.
    std::unique_ptr<engine::AudioClip> levelWin, levelLose, assetWin, assetLose;
    std::vector<std::unique_ptr<engine::AudioClip>> breakClips;
    ResourceData resources;
    // Kept outside the scenes, so a probe and a level built in the same scene meet on the same
    // channel object, also after a reload.
    New_Logic::Events::GameEvent onGameStart, onGameEnded, onGameLoose, onLevelLoop;
    engine::AnimationClip loadClip;

private:
    static std::unique_ptr<engine::AudioClip> LongClip() {
        engine::SampleBuffer samples;
        samples.frequency = 8000;
        // 8000 * 60 samples at 8000 Hz make a minute of sound. Tests step a few seconds at most,
        // so a voice once started is still there when the voices are counted.
        samples.samples.assign(8000 * 60, 0.1f);
        return engine::AudioClip::Create("clip", std::move(samples));
    }

    void AddResources(engine::Scene& scene) {
        auto* manager =
            engine::GameObject::CreateIn(scene, "Resources")->AddComponent<ResourceManager>();
        // Assigned while the scene is still being built, ahead of the wake-up pass. The boot scene
        // and the levels share the one data asset.
        manager->Resources = &resources;
    }

    void BuildBoot(engine::Scene& scene) {
        engine::GameObject::CreateIn(scene, "Initializator")->AddComponent<Initializator>();
    }

    void BuildLevel(int index, engine::Scene& scene) {
        using engine::GameObject;

        // Built first, because the controller below is wired to the screens' UI and final UI.
        const kit::LevelScreens screens = kit::BuildLevelScreens(scene);

        auto* overlay = GameObject::CreateIn(scene, "loadImage")->AddComponent<engine::Animation>();
        // With automatic play off, a playing overlay proves that the level started it.
        overlay->SetPlayAutomatically(false);
        overlay->SetClip(&loadClip);

        GameObject* services = GameObject::CreateIn(scene, "Services");
        services->AddComponent<TestAds>();
        services->AddComponent<RecordingAnalytics>();
        auto* pooler = services->AddComponent<ObjectPooler>();
        GameObject* label = GameObject::CreateIn(scene, "RewardLabel");
        auto* amount = label->AddComponent<engine::TextMesh>();
        SetField(label->AddComponent<New_Logic::Tweens::AlphaEmersionFX>(), "_graphic",
                 RefTo(amount));
        label->AddComponent<RewardView>();
        // The label is handed to the pool as its pattern, so the one in the scene itself is
        // switched off.
        label->SetActive(false);
        pooler->Pools.emplace_back("Reward", label, 3);

        // Stays null when the recorder is left out, and the controller is then wired with null,
        // which the level reports as an error.
        Quillfence::Environment::BreakableRecorder* recorder = nullptr;
        if (withRecorder) {
            recorder = GameObject::CreateIn(scene, "Recorder")
                           ->AddComponent<Quillfence::Environment::BreakableRecorder>();
        }

        const kit::LevelController controller = kit::BuildLevelController(
            scene, screens.ui, screens.final.finalUI, recorder,
            {&onGameStart, &onGameEnded, &onGameLoose, withLoopChannel ? &onLevelLoop : nullptr});
        auto* level = controller.level;
        // Separate clips from those of the data asset: a win can play one of each, and they count
        // as two voices.
        controller.sounds->Win = levelWin.get();
        controller.sounds->Lose = levelLose.get();
        // With the default setting only scene 10 is flagged; a test may flag any other index, such
        // as 5.
        level->LastLevel = index == lastLevelIndex;
        // Comes after the controller, because the characters are written into the level's fields.
        if (withCharacters) {
            AddCharacters(scene, level);
        }
    }

    void AddCharacters(engine::Scene& scene, Quillfence::GameMeta::Level* level) {
        using engine::GameObject;
        using namespace Quillfence;
        auto character = [&](const char* name) {
            GameObject* go = GameObject::CreateIn(scene, name);
            return go->AddComponent<PlayerBehaviour::PlayerMoverInput>();
        };
        auto* player = character("Player");
        // Placed away from the origin and turned by 45 degrees, so the swap test can tell a rifle
        // player that took this place from one left where it was created.
        player->transform()->SetPositionAndRotation({3, 0, 4}, engine::Quaternion::Euler(0, 45, 0));
        auto* shooter = character("Shoot Player");
        // Starts switched off, since the swap is what brings this character into play.
        shooter->gameObject()->SetActive(false);

        GameObject* cameraObject = GameObject::CreateIn(scene, "Camera");
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        // Starts orthographic so that a test can see Noise switch it over.
        camera->SetOrthographic(true);
        auto* playerCamera = cameraObject->AddComponent<PlayerBehaviour::PlayerCamera>();
        SetField(playerCamera, "_camera", RefTo(camera));
        // The camera, the neighbour's aim and the eye's trigger all begin on the bat player, so a
        // swap has to move each of them to the rifle player.
        SetField(playerCamera, "_player", RefTo(player->transform()));
        SetField(playerCamera, "_audioSource",
                 RefTo(cameraObject->AddComponent<engine::AudioSource>()));

        GameObject* neighbour = GameObject::CreateIn(scene, "Neighbour");
        auto* logic = neighbour->AddComponent<Enemies::EnemyMoverLogic>();
        SetField(logic, "_aim", RefTo(player->transform()));
        SetField(logic, "_audio", RefTo(neighbour->AddComponent<engine::AudioSource>()));
        // A child of the neighbour, so it is hidden along with him until play starts, and lookups
        // must include inactive objects.
        GameObject* eyeObject = GameObject::CreateIn(scene, "Eye", neighbour->transform());
        auto* eye = eyeObject->AddComponent<Enemies::EnemyEye>();
        SetField(eye, "_trigger", RefTo(player->transform()));
        SetField(eye, "audioSource", RefTo(eyeObject->AddComponent<engine::AudioSource>()));

        // The level's references are set by field name, so renaming one of these fields in Level
        // means changing the string here as well.
        SetField(level, "_player", RefTo(player));
        SetField(level, "_shootPlayer", RefTo(shooter));
        SetField(level, "_camera", RefTo(playerCamera));
        SetField(level, "_enemyMoverLogic", RefTo(logic));
        SetField(level, "_enemyEye", RefTo(eye));
    }
};

}  // namespace hs_test
