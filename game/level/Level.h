#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/level/MyTimer.h"
#include "game/level/Serializator.h"

class SoundList;
class UI;
namespace New_Logic::Events {
class GameEvent;
}
namespace Quillfence::Environment {
class BreakableRecorder;
}
namespace Quillfence::Enemies {
class EnemyEye;
class EnemyMoverLogic;
}  // namespace Quillfence::Enemies
namespace Quillfence::PlayerBehaviour {
class PlayerCamera;
class PlayerMoverInput;
}  // namespace Quillfence::PlayerBehaviour
namespace Quillfence::UIHandling {
class FinalUI;
}

namespace Quillfence::GameMeta {

// The hub of one level scene (on "Environment"): scores, the started/won/lost/noticed flags,
// the jingles, the saved progress, the finish report and the way out to the next scene behind
// the interstitial gate.
class Level final : public engine::Behaviour {
    HS_OBJECT(Level, engine::Behaviour)

    // The level whose creation call ran last.
    static engine::Ref<Level> CurrentLevel;

    // Once per level, when play starts.
    engine::Event<> StartGameEvent;
    // The player died; the argument is a body part of the ragdoll.
    engine::Event<engine::Transform*> GameOverEvent;
    engine::Event<> WinEvent;
    // Every NextLevel call, also one that shows an interstitial first.
    engine::Event<> OnLevelLoading;
    // Once a frame while the next scene loads, with its progress 0..1.
    engine::Event<float> OnLevelLoadingInProgress;
    // When the loaded scene is allowed to activate.
    engine::Event<engine::AsyncOperation&> OnLevelFinishedLoading;

    // Damage score of the whole game (stored on a win) and of this level run.
    int32_t TotalDamage = 0;
    int32_t LevelDamage = 0;
    // An interstitial is shown before leaving for the next level / reloading this one.
    bool loadNextLevel = false;
    bool retryLevel = false;
    // The last level of the loop: a win here starts a new loop.
    bool LastLevel = false;
    // Stored "LevelCount" / "LevelLoop" after Win raised them; 0 before.
    int32_t LevelCount = 0;
    int32_t LevelLoop = 0;

    bool HeroIsWin() const { return _heroIsWin; }
    bool HeroIsLose() const { return _heroIsLose; }
    bool HeroIsNoised() const { return _heroIsNoised; }
    // Won or lost; being noticed alone does not end the game.
    bool IsGameEnded() const { return _heroIsWin || _heroIsLose; }
    Environment::BreakableRecorder* GetRecorder() const;
    SoundList* GetSoundList() const;
    // Where the neighbour stood when he caught the player.
    const engine::Vector3& VictimPos() const { return _victimPos; }
    void SetVictimPos(const engine::Vector3& position) { _victimPos = position; }

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetMessage(const std::string& message);
    // Fires StartGameEvent the first time only.
    void StartGame();
    void GameOver(engine::Transform* invoker);
    void Loose();
    // Leaving calls after a scene load has started change nothing more: a second press must
    // not load or report the level twice.
    void NextLevel();
    void Retry();
    void RetryWithoutAds();
    // Puts the rifle player in the bat player's place.
    void ChangePlayer();
    // The level has a rifle player to change to: the rifle reward can be paid here.
    bool HasShootPlayer() const { return static_cast<bool>(_shootPlayer); }
    void RegisterKickInLevel(int32_t count);
    void AddKickInLevel();

private:
    // Plays at most one jingle per level: win or lose, whichever comes first.
    class AudioController {
    public:
        explicit AudioController(engine::AudioSource* audio);
        void PlayWin();
        void PlayLose();

        bool isPlayed = false;

    private:
        engine::Ref<engine::AudioClip> _win;
        engine::Ref<engine::AudioClip> _lose;
        engine::Ref<engine::AudioSource> _audio;
    };

    void Win();
    void Noise();
    engine::Routine LoadNextLevel();
    // Loads this level's scene again.
    void Reload();
    // Plays the sound data asset's win or lose clip once on _levelAudio, when both are there.
    void PlayDataAssetClip(bool win);
    // Build index of the level after this one: after 10 comes 1.
    int32_t NextSceneIndex() const;
    static void PlayLoadImage();
    // The interstitial gate: the ad interval has passed and an interstitial is ready.
    static bool InterstitialGateOpen();

    int32_t _sceneIndex = 0;
    engine::Ref<New_Logic::Events::GameEvent> _onGameEnded;
    engine::Ref<New_Logic::Events::GameEvent> _onGameLoose;
    engine::Ref<New_Logic::Events::GameEvent> _onGameStart;
    engine::Ref<New_Logic::Events::GameEvent> _onLevelLoop;
    engine::Ref<Enemies::EnemyEye> _enemyEye;
    engine::Ref<UIHandling::FinalUI> _finalUI;
    engine::Ref<UI> _mainUi;
    engine::Ref<PlayerBehaviour::PlayerCamera> _camera;
    engine::Ref<PlayerBehaviour::PlayerMoverInput> _player;
    engine::Ref<PlayerBehaviour::PlayerMoverInput> _shootPlayer;
    engine::Ref<Enemies::EnemyMoverLogic> _enemyMoverLogic;
    engine::Ref<Environment::BreakableRecorder> _recorder;
    engine::Ref<SoundList> _levelSoundList;
    engine::Ref<engine::AudioSource> _levelAudio;
    std::unique_ptr<AudioController> _audioController;
    // Where the next boot resumes.
    std::unique_ptr<Serializator> _serializator;
    bool _heroIsNoised = false;
    bool _heroIsWin = false;
    bool _heroIsLose = false;
    bool _isStarted = false;
    // A scene load has been started: the level is on its way out.
    bool _isLeaving = false;
    MyTimer _levelTimer{0.0f};
    engine::Vector3 _victimPos;
};

}  // namespace Quillfence::GameMeta
