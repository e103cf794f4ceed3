/*
 * Runs one level from its creation to the load of the next scene. Awake sets up the state that
 * Start relies on: the current level, the serializator and the scene index. Start subscribes Win
 * to the recorder, and Win saves progress before it shows the final screen, whose actions lead to
 * NextLevel or Retry. Those exits share _isLeaving, which blocks further exits once a load is on
 * its way, and each has its own flag to pass the ad gate after an ad.
 */
#include "game/level/Level.h"

#include <limits>
#include <stdexcept>

#include "engine/animation/Animation.h"
#include "engine/core/BindToOwner.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerStore.h"
#include "engine/ui/Button.h"
#include "game/camera/PlayerCamera.h"
#include "game/destruction/BreakableRecorder.h"
#include "game/level/GameEvent.h"
#include "game/level/MissingReference.h"
#include "game/level/ResourceManager.h"
#include "game/level/SoundList.h"
#include "game/neighbour/EnemyEye.h"
#include "game/neighbour/EnemyMoverLogic.h"
#include "game/player/PlayerMoverInput.h"
#include "game/services/AdsManager.h"
#include "game/services/AdsTimer.h"
#include "game/services/AnalyticsEventsHandler.h"
#include "game/ui/FinalUI.h"
#include "game/ui/UI.h"

namespace Quillfence::GameMeta {

engine::Ref<Level> Level::CurrentLevel;

HS_DEFINE(Level, "Level") {
    c.Field("_onGameEnded", &Level::_onGameEnded)
        .Field("_onGameLoose", &Level::_onGameLoose)
        .Field("_onGameStart", &Level::_onGameStart)
        .Field("_onLevelLoop", &Level::_onLevelLoop)
        .Field("_enemyEye", &Level::_enemyEye)
        .Field("_finalUI", &Level::_finalUI)
        .Field("_mainUi", &Level::_mainUi)
        .Field("_camera", &Level::_camera)
        .Field("_player", &Level::_player)
        .Field("_shootPlayer", &Level::_shootPlayer)
        .Field("_enemyMoverLogic", &Level::_enemyMoverLogic)
        .Field("_recorder", &Level::_recorder)
        .Field("_levelSoundList", &Level::_levelSoundList)
        .Field("_levelAudio", &Level::_levelAudio)
        .Field("LastLevel", &Level::LastLevel)
        .Method("SetMessage", &Level::SetMessage)
        .Method("StartGame", &Level::StartGame)
        .Method("GameOver", &Level::GameOver)
        .Method("Loose", &Level::Loose)
        .Method("Win", &Level::Win)
        .Method("Noise", &Level::Noise)
        .Method("NextLevel", &Level::NextLevel)
        .Method("Retry", &Level::Retry)
        .Method("RetryWithoutAds", &Level::RetryWithoutAds)
        .Method("ChangePlayer", &Level::ChangePlayer)
        .Method("RegisterKickInLevel", &Level::RegisterKickInLevel)
        .Method("AddKickInLevel", &Level::AddKickInLevel);
}

namespace {
// NextSceneIndex wraps after this index, so the win, the saved resume point and the scene load all
// follow it.
constexpr int32_t kLastLevelIndex = 10;
}

// ---- audio controller ----

Level::AudioController::AudioController(engine::AudioSource* audio) : _audio(audio) {
    // The clips come from CurrentLevel, so Awake must have assigned it before this is built, and
    // its sound list must be set; Start tests its own list first.
    const SoundList& sounds = *CurrentLevel->_levelSoundList;
    _win = sounds.Win;
    _lose = sounds.Lose;
    _audio->SetLoop(false);
}

void Level::AudioController::PlayWin() {
    // PlayLose tests the same flag, so a win after a game over adds no second jingle from here.
    if (isPlayed) {
        return;
    }
    isPlayed = true;
    _audio->PlayOneShot(_win.get());
}

void Level::AudioController::PlayLose() {
    if (isPlayed) {
        return;
    }
    isPlayed = true;
    _audio->PlayOneShot(_lose.get());
}

// ---- level ----

Environment::BreakableRecorder* Level::GetRecorder() const {
    return _recorder.get();
}

SoundList* Level::GetSoundList() const {
    return _levelSoundList.get();
}

void Level::Awake() {
    _levelTimer = MyTimer(std::numeric_limits<float>::infinity(), 0.0f, true);
    _serializator = std::make_unique<Serializator>();
    CurrentLevel = this;
    // Added first, so the lose jingle always runs before the other game-over subscribers.
    GameOverEvent.Add([this](engine::Transform*) {
        // The controller exists only from Start on, and not at all when its audio source or sound
        // list is unset; a game over then plays no jingle here.
        if (_audioController) {
            _audioController->PlayLose();
        }
    });
    TotalDamage = engine::PlayerStore::GetInt("TotalDamage");
    // Read before the final screen is wired: a broken screen reference must not leave the
    // index at 0, which the first frame would save as the level to resume.
    _sceneIndex = engine::SceneManager::GetActiveScene().buildIndex();
    _finalUI->SetContinueAction(engine::BindToOwner(this, &Level::NextLevel));
    _finalUI->SetRetryAction(engine::BindToOwner(this, &Level::Retry));
}

void Level::Start() {
    // Saved as soon as the level starts, so quitting halfway resumes here; Win later replaces it
    // with the next scene.
    _serializator->SetLastLevelIndex(_sceneIndex);
    engine::PlayerStore::Checkpoint();
    // Content that forgets the jingle wiring gets a silent level, not a crash.
    if (!_levelAudio || !_levelSoundList) {
        MissingReference::Field(*this, _levelAudio ? "_levelSoundList" : "_levelAudio",
                                "the win and lose jingles stay silent");
    } else {
        _audioController = std::make_unique<AudioController>(_levelAudio.get());
    }

    engine::CallbackList<>& reload = _mainUi->_reload->onClick();
    // Assigning an empty list drops whatever the button was wired to before, leaving Retry as its
    // one listener at this point.
    reload = engine::CallbackList<>();
    reload.AddListener(this, &Level::Retry);

    if (!_recorder) {
        throw std::runtime_error("NULL RECORDER");
    }
    _recorder->OnBrokeAll.Add(this, &Level::Win);

    loadNextLevel = false;
    retryLevel = false;
    _isStarted = false;

    // The boot seeds "LevelLoop" with 1 and a win on the last level adds one, so 2 is the first
    // value that marks a repeated loop.
    const int32_t loop = engine::PlayerStore::GetInt("LevelLoop");
    if (loop >= 2 && _onLevelLoop) {
        _onLevelLoop->Raise();
    }
    engine::Log::Warning("LevelLoop:" + std::to_string(loop));
}

void Level::Update() {
    // The level clock runs in game time from the creation call until the level is left.
    _levelTimer.Tick(engine::Time::deltaTime());
}

void Level::SetMessage(const std::string& message) {
    _mainUi->SetMessage(message);
}

void Level::StartGame() {
    if (_isStarted) {
        return;
    }
    // Set before the event goes out, so a subscriber that calls StartGame again returns at once.
    _isStarted = true;
    StartGameEvent.Invoke();
    _onGameStart->Raise();
}

void Level::GameOver(engine::Transform* invoker) {
    // This only notifies subscribers; the lost flag behind IsGameEnded is set by Loose.
    GameOverEvent.Invoke(invoker);
}

void Level::Win() {
    if (!alive()) {
        return;
    }
    // Raised before WinEvent and the channel, so their subscribers already see IsGameEnded as
    // true.
    _heroIsWin = true;

    // Progress first: a fault in the presentation below must not lose the win.
    engine::PlayerStore::SetInt("TotalDamage", TotalDamage);
    // Only a level marked LastLevel moves the loop on, for example from 1 to 2; elsewhere the
    // stored value stays as it was.
    if (LastLevel) {
        LevelLoop = engine::PlayerStore::GetInt("LevelLoop") + 1;
        engine::PlayerStore::SetInt("LevelLoop", LevelLoop);
    }
    LevelCount = engine::PlayerStore::GetInt("LevelCount") + 1;
    engine::PlayerStore::SetInt("LevelCount", LevelCount);
    // The resume point moves on at the win itself, so quitting on the final screen does not bring
    // the player back to this house.
    _serializator->SetLastLevelIndex(NextSceneIndex());
    engine::PlayerStore::Checkpoint();

    WinEvent.Invoke();
    _finalUI->ShowWin();
    if (_audioController) {
        _audioController->PlayWin();
    }
    if (_onGameEnded) {
        _onGameEnded->Raise();
    }
    PlayDataAssetClip(true);
}

void Level::Loose() {
    if (!alive()) {
        return;
    }
    // Unlike Win, a loss writes no progress: the resume point saved by Start still names this
    // level.
    _heroIsLose = true;
    PlayDataAssetClip(false);
    if (_onGameEnded) {
        _onGameEnded->Raise();
    }
    if (_onGameLoose) {
        _onGameLoose->Raise();
    }
}

void Level::Noise() {
    // Being noticed sets its own flag and leaves the lost flag to Loose, although the losing
    // screen is shown here.
    _heroIsNoised = true;
    _finalUI->ShowLoose();
    _camera->PlayFinishAnimation();
    _enemyMoverLogic->GameOverLose();
}

void Level::NextLevel() {
    // Subscribers may hear this twice for one departure: at the press that opens an ad and again
    // when its dismissal calls back.
    OnLevelLoading.Invoke();
    if (_isLeaving) {
        return;
    }
    // The flag marks that the ad has had its turn. With the gate open, the first call raises it
    // and stops; the second finds it raised and goes on without asking the gate.
    if (!loadNextLevel && InterstitialGateOpen()) {
        // The ad's dismissal calls NextLevel again, which then passes here.
        loadNextLevel = true;
        AdsManager::instance->ShowVideo();
        return;
    }
    // Lowered again so that a new press after a failed load asks the gate afresh.
    loadNextLevel = false;
    // This throws when the overlay is missing. Standing before the report and _isLeaving, it then
    // leaves nothing reported and the exits still usable.
    PlayLoadImage();
    const int32_t tries = engine::PlayerStore::GetInt("levelTry");
    _levelTimer.Stop();
    AnalyticsEventsHandler& analytics = *AnalyticsEventsHandler::instance;
    // The cast cuts the fraction off the play time: 83.9 seconds is reported as 83.
    analytics.SendEventEnd(LevelCount, engine::SceneManager::GetActiveScene().name(), tries,
                           LevelLoop, "win", static_cast<int32_t>(_levelTimer.Time()));
    analytics.EndLevel(tries);
    // From here the exits return early, until LoadNextLevel lowers the flag after a failed load.
    _isLeaving = true;
    StartRoutine(LoadNextLevel());
}

engine::Routine Level::LoadNextLevel() {
    const std::shared_ptr<engine::AsyncOperation> operation =
        engine::SceneManager::LoadSceneAsync(NextSceneIndex());
    // Activation is held back so that this scene stays in place while subscribers follow the
    // progress, until the loop has ended.
    operation->SetAllowSceneActivation(false);
    // The test stands at the end, so progress is reported at least once, even for a load that is
    // already far along.
    do {
        OnLevelLoadingInProgress.Invoke(operation->progress());
        co_await engine::EndOfFrame();
        // A load that failed is done without progress (the engine logged why): stop waiting
        // and let a later press try again.
        if (operation->isDone() && !operation->error().empty()) {
            _isLeaving = false;
            co_return;
        }
    } while (operation->progress() < 0.9f);
    operation->SetAllowSceneActivation(true);
    OnLevelFinishedLoading.Invoke(*operation);
}

void Level::Retry() {
    // Only the member is cleared, even on a call that then returns early; the stored total is
    // untouched, and Awake reads it again after a reload.
    CurrentLevel->TotalDamage = 0;
    if (_isLeaving) {
        return;
    }
    // Works as in NextLevel, but with a flag of its own, so an ad shown for one exit does not open
    // the other.
    if (!retryLevel && InterstitialGateOpen()) {
        retryLevel = true;
        AdsManager::instance->ShowVideo();
        return;
    }
    retryLevel = false;
    Reload();
}

void Level::RetryWithoutAds() {
    CurrentLevel->TotalDamage = 0;
    // Drops a mark left by an ad shown for Retry, so that a later Retry asks the gate again.
    retryLevel = false;
    if (!_isLeaving) {
        Reload();
    }
}

void Level::Reload() {
    // Called before the flag is raised: if it throws, the level does not count as leaving and
    // another press can try again.
    PlayLoadImage();
    _isLeaving = true;
    // Activation is not held back here, and the loading events are not fired for a reload.
    engine::SceneManager::LoadSceneAsync(_sceneIndex);
}

void Level::ChangePlayer() {
    engine::GameObject* shooter = _shootPlayer->gameObject();
    engine::Transform* shooterTransform = _shootPlayer->transform();
    const engine::Transform* batTransform = _player->transform();
    shooter->SetActive(true);
    // The pose is copied before the eye, the camera and the enemy are handed this transform, so
    // they start from where the bat player stood.
    shooterTransform->SetPositionAndRotation(batTransform->position(), batTransform->rotation());
    _enemyEye->SetTrigger(shooterTransform);
    _camera->SetAim(shooterTransform);
    _enemyMoverLogic->SetAim(shooterTransform);
    shooter->SetActive(true);
    _shootPlayer->SetCamera(_camera.get());
    // Switched off last, after the others have been given the new target.
    _player->gameObject()->SetActive(false);
}

void Level::RegisterKickInLevel(int32_t count) {
    (void)count;
}

void Level::AddKickInLevel() {}

void Level::PlayDataAssetClip(bool win) {
    // A level without its audio source or sound data still ends: the channels that open the
    // final screen must be raised.
    const ResourceManager* resources = ResourceManager::Instance.get();
    if (!_levelAudio || resources == nullptr || !resources->Resources) {
        return;
    }
    const ResourceData& data = *resources->Resources;
    _levelAudio->PlayOneShot(win ? data.Win.get() : data.Lose.get());
}

int32_t Level::NextSceneIndex() const {
    // Index 9 leads to 10 and 10 leads to 1, so scene 0 stays out of the loop.
    return _sceneIndex < kLastLevelIndex ? _sceneIndex + 1 : 1;
}

void Level::PlayLoadImage() {
    engine::GameObject* overlay = engine::GameObject::Find("loadImage");
    engine::Animation* animation =
        overlay != nullptr ? overlay->GetComponent<engine::Animation>() : nullptr;
    if (animation == nullptr) {
        throw std::runtime_error("no active scene object \"loadImage\" with an Animation");
    }
    animation->Play();
}

bool Level::InterstitialGateOpen() {
    // The timer is tested first, so the ads manager is not consulted before the interval has run
    // out; from then on its instance must exist.
    return AdsTimer::Finished && AdsManager::instance->IsInterstitialReady();
}

}  // namespace Quillfence::GameMeta
