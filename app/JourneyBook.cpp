#include "app/JourneyBook.h"

#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "app/ScreenObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/level/Level.h"
#include "game/neighbour/EnemyMoverLogic.h"
#include "game/neighbour/NeighborPrototypeBehaviour.h"
#include "game/player/PlayerBehaviour.h"
#include "game/services/AdsManager.h"
#include "game/services/AdsTimer.h"

using engine::Vector3;
using Quillfence::GameMeta::Level;
using Step = Journey::Step;
using Action = Journey::Action;
using New_Logic::Entity::AI::AIState;
using New_Logic::Entity::AI::NeighborPrototypeBehaviour;

namespace {

constexpr int64_t kSecond = 60;
// Metres from a hiding place's centre at which the player stops walking to it.
constexpr float kAtHidingPlace = 0.8f;
// The house the cheat journey jumps to.
constexpr int kCheatTarget = 4;

// The level being played, when it belongs to the active scene.
Level* Current() {
    Level* level = Level::CurrentLevel.get();
    return level != nullptr &&
                   level->gameObject()->scene() == &engine::SceneManager::GetActiveScene()
               ? level
               : nullptr;
}

int CurrentIndex() {
    const Level* level = Current();
    return level != nullptr ? level->gameObject()->scene()->buildIndex() : -1;
}

// What a journey remembers between its steps.
struct Memory {
    engine::Ref<Level> level;
    int index = -1;
};

// The level of house `index` is up, and remembered.
Step Playing(std::shared_ptr<Memory> memory, int index, int64_t limit = 20 * kSecond) {
    return {"house " + std::to_string(index) + " is played",
            Action::Idle,
            {},
            {},
            [memory, index] {
                if (CurrentIndex() != index)
                    return false;
                memory->level = Current();
                memory->index = index;
                return true;
            },
            limit};
}

// A level other than the remembered one is up: the same house again or the next.
Step Replaced(std::shared_ptr<Memory> memory, Action action, std::string object, std::string what) {
    return {std::move(what),
            action,
            std::move(object),
            {},
            [memory] { return Current() != nullptr && Current() != memory->level.get(); },
            60 * kSecond};
}

bool Active(const char* name) {
    return screen::ActiveNamed(name) != nullptr;
}

std::optional<Vector3> NeighbourAt() {
    if (auto* logic = engine::Object::FindObjectOfType<Quillfence::Enemies::EnemyMoverLogic>(true))
        return logic->transform()->position();
    if (auto* prototype = engine::Object::FindObjectOfType<NeighborPrototypeBehaviour>(true))
        return prototype->transform()->position();
    return std::nullopt;
}

// The hiding place nearest the player.
std::optional<Vector3> HidingPlaceAt() {
    const engine::GameObject* player = screen::ActivePlayer();
    if (player == nullptr)
        return std::nullopt;
    const Vector3 from = player->transform()->position();
    std::optional<Vector3> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (engine::GameObject* place : engine::GameObject::FindGameObjectsWithTag("Hideable")) {
        const Vector3 at = place->transform()->position();
        if (const float d = Vector3::Distance(from, at); d < bestDistance) {
            bestDistance = d;
            best = at;
        }
    }
    return best;
}

bool Hiding() {
    const auto* player = engine::Object::FindObjectOfType<PlayerBehaviour>();
    return player != nullptr && player->IsHiding();
}

Step Hidden() {
    return {"hidden", Action::Tap, "Hide", {}, Hiding, 10 * kSecond};
}

Step OutOfHiding() {
    return {"out of hiding", Action::Tap, "Leave", {}, [] { return !Hiding(); }, 10 * kSecond};
}

// How far the player stands from `at` across the floor; none without either.
std::optional<float> FloorDistanceToPlayer(const std::optional<Vector3>& at) {
    const engine::GameObject* player = screen::ActivePlayer();
    if (player == nullptr || !at)
        return std::nullopt;
    Vector3 d = *at - player->transform()->position();
    d.y = 0.0f;
    return d.magnitude();
}

// Walks into the neighbour until the remembered level is lost.
Step CaughtByTheNeighbour(std::shared_ptr<Memory> memory) {
    return {"caught by the neighbour",
            Action::Walk,
            {},
            NeighbourAt,
            [memory] { return memory->level && memory->level->HeroIsLose(); },
            90 * kSecond};
}

// The bot plays until the opening screen's shooter panel has gone.
Step PlayHasStarted() {
    return {"play has started", Action::Bot, {}, {}, [] { return !Active("ShooterPanel"); },
            30 * kSecond};
}

std::vector<Step> LoseAndRetry(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index), CaughtByTheNeighbour(memory),
            Replaced(memory, Action::Tap, "Retry", "the retry plays the house again")};
}

// Opens the rifle offer from the booster; the booster slides in once a rewarded ad is ready.
// The interstitial waits for 30 seconds of play since the start of the run.
Step GateOpens() {
    return {"the interstitial gate opens",     Action::Idle, {}, {},
            [] { return AdsTimer::Finished; }, 40 * kSecond};
}

Step OpenOffer() {
    return {"the rifle offer opens",
            Action::Tap,
            "Booster",
            {},
            [] { return Active("RewardPanel"); },
            30 * kSecond};
}

// The rewarded ad plays first; its reward swaps in the rifle player.
Step RiflePlayerTakesOver() {
    return {"the rifle player takes over",
            Action::Tap,
            "StartShooterMode",
            {},
            [] { return Active("Shoot Player") && !Active("Player"); },
            90 * kSecond};
}

// The house ad's card, tapped (windowed runs only).
Step AdTapped() {
    return {"the ad is tapped", Action::Tap, "Card", {}, {}, 10 * kSecond};
}

std::vector<Step> Rifle(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index),
            OpenOffer(),
            RiflePlayerTakesOver(),
            {"the house is won with the rifle",
             Action::Bot,
             {},
             {},
             [memory] { return memory->level && memory->level->HeroIsWin(); },
             300 * kSecond},
            Replaced(memory, Action::Bot, {}, "the next house is played")};
}

// The rifle taken, then caught by the neighbour: the retry gives the bat back. The ad just
// watched for the rifle keeps the next exit free of an interstitial.
std::vector<Step> RifleCaught(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index),
            OpenOffer(),
            RiflePlayerTakesOver(),
            {"the interstitial gate is closed again",
             Action::Idle,
             {},
             {},
             [] { return !AdsTimer::Finished; },
             5 * kSecond},
            CaughtByTheNeighbour(memory),
            Replaced(memory, Action::Tap, "Retry", "the retry plays the house again")};
}

// In front of the compound cupboard, where the bat reaches its doors and drawers.
std::optional<Vector3> CupboardFront() {
    const engine::GameObject* cupboard = screen::ActiveNamed("Cupboard");
    if (cupboard == nullptr)
        return std::nullopt;
    const engine::Transform* t = cupboard->transform();
    return t->position() + t->forward() * 0.9f;
}

// The player stands at the cupboard while the bat takes it apart part by part; once every part
// is gone, so are the colliders that took the blows.
std::vector<Step> SmashTheCupboard(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index),
            {"at the cupboard",
             Action::Walk,
             {},
             CupboardFront,
             [] {
                 const std::optional<float> d = FloorDistanceToPlayer(CupboardFront());
                 return d && *d < 0.5f;
             },
             60 * kSecond},
            {"the cupboard is smashed to its frame",
             Action::Idle,
             {},
             {},
             [] { return !Active("Door adapter") && !Active("Body adapter"); },
             60 * kSecond}};
}

// The glass lamp of house 5 stands in front of a chair: the strikes the player aims at the
// chair smash the lamp on their way, and its room lets go of it.
std::optional<Vector3> LampFront() {
    const engine::GameObject* lamp = screen::ActiveNamed("Lamp");
    const engine::GameObject* chair = screen::ActiveNamed("Chair");
    if (lamp == nullptr || chair == nullptr)
        return std::nullopt;
    const Vector3 at = lamp->transform()->position();
    Vector3 away = at - chair->transform()->position();
    away.y = 0.0f;
    return at + away.normalized() * 0.7f;
}

// Every piece of the lamp has flown off its stand.
bool LampSmashed() {
    const engine::GameObject* lamp = engine::GameObject::Find("Lamp");
    return lamp != nullptr && lamp->transform()->childCount() == 0;
}

std::optional<Vector3> BatPickupAt() {
    const engine::GameObject* pickup = screen::ActiveNamed("Bat pickup");
    return pickup != nullptr ? std::optional<Vector3>(pickup->transform()->position())
                             : std::nullopt;
}

// With the bat the strike reaches the chair from in front of the lamp.
std::vector<Step> SmashTheLamp(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index),
            {"the bat is picked up",
             Action::Walk,
             {},
             BatPickupAt,
             [] { return engine::GameObject::Find("Bat pickup") == nullptr; },
             60 * kSecond},
            {"at the lamp",
             Action::Walk,
             {},
             LampFront,
             [] {
                 const std::optional<float> d = FloorDistanceToPlayer(LampFront());
                 return d && *d < 0.4f;
             },
             60 * kSecond},
            {"the lamp is smashed", Action::Idle, {}, {}, LampSmashed, 30 * kSecond}};
}

std::vector<Step> Skip(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index),
            Replaced(memory, Action::Tap, "SkipLevel", "the rewarded ad skips the house")};
}

std::vector<Step> BoosterInPlay(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index),
            PlayHasStarted(),
            OpenOffer(),
            {"the offer can be declined",
             Action::Idle,
             {},
             {},
             [] { return Journey::TapPoint(screen::ActiveNamed("NoThanks")).has_value(); },
             10 * kSecond},
            {"declining brings the bar back",
             Action::Tap,
             "NoThanks",
             {},
             [] { return Active("Progress"); },
             10 * kSecond}};
}

// The joystick player leaves the screen alone while the pause panel is open (the drag player
// has no such switch: false on the level line).
bool InputBlocked() {
    const auto* player = engine::Object::FindObjectOfType<PlayerBehaviour>();
    return player != nullptr && player->IsInputBlocked();
}

bool OnTheEntityLine() {
    return engine::Object::FindObjectOfType<PlayerBehaviour>() != nullptr;
}

// The pause panel mid-house: each switch turned off, then play resumes where it stood.
std::vector<Step> PauseAndSwitchOff(int index) {
    auto memory = std::make_shared<Memory>();
    std::vector<Step> steps = {Playing(memory, index),
                               PlayHasStarted(),
                               {"the pause panel stops the game",
                                Action::Tap,
                                "Pause",
                                {},
                                [] {
                                    return Active("PauseCard") &&
                                           engine::Time::timeScale() == 0.0f &&
                                           InputBlocked() == OnTheEntityLine();
                                },
                                10 * kSecond}};
    for (const char* name : {"Sound", "Music", "Vibration"})
        steps.push_back(
            {std::string(name) + " is switched off", Action::Tap, name, {}, {}, 10 * kSecond});
    steps.push_back(
        {"resuming gives the house back",
         Action::Tap,
         "Resume",
         {},
         [] { return !Active("PauseCard") && engine::Time::timeScale() > 0.0f && !InputBlocked(); },
         10 * kSecond});
    return steps;
}

// Up against the closet, so that he does not coast out of its reach when the finger lifts.
Step ToHidingPlace() {
    return {"at a hiding place",
            Action::Walk,
            {},
            HidingPlaceAt,
            [] {
                const std::optional<float> d = FloorDistanceToPlayer(HidingPlaceAt());
                return d && *d < kAtHidingPlace &&
                       Journey::TapPoint(screen::ActiveNamed("Hide")).has_value();
            },
            60 * kSecond};
}

std::vector<Step> HideAndLeave(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index), ToHidingPlace(), Hidden(), OutOfHiding()};
}

// The state-machine neighbour's state; EMPTY when the house has none.
AIState NeighbourState() {
    const auto* neighbour = engine::Object::FindObjectOfType<NeighborPrototypeBehaviour>();
    return neighbour != nullptr ? neighbour->CurrentState() : AIState::EMPTY;
}

// Seen by the neighbour, the player runs to a hiding place and stays in until the neighbour has
// searched and gone back to his round.
std::vector<Step> HideFromTheNeighbour(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index),
            {"seen by the neighbour",
             Action::Walk,
             {},
             NeighbourAt,
             [] { return NeighbourState() == AIState::FOLLOW; },
             60 * kSecond},
            ToHidingPlace(),
            Hidden(),
            {"the neighbour gives up",
             Action::Idle,
             {},
             {},
             [] { return NeighbourState() == AIState::PATROL; },
             30 * kSecond},
            OutOfHiding()};
}

// The house ad's own controls (windowed runs: headless, no ad is drawn and nothing can be
// tapped on it).
std::vector<Step> SkipTappingTheAd(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index),
            {"the rewarded ad covers the game",
             Action::Tap,
             "SkipLevel",
             {},
             [] { return Active("House Ad"); },
             30 * kSecond},
            AdTapped(),
            {"the reward is earned",
             Action::Idle,
             {},
             {},
             [] {
                 const engine::GameObject* countdown = screen::ActiveNamed("Countdown");
                 const auto* text =
                     countdown != nullptr ? countdown->GetComponent<engine::Text>() : nullptr;
                 return text != nullptr && text->text() == "Reward earned!";
             },
             130 * kSecond},
            Replaced(memory, Action::Tap, "Close", "closing the ad skips the house")};
}

// The restart, tapped once the gate is open, until `shown` tells the interstitial is up.
Step RestartShowsAnInterstitial(std::function<bool()> shown) {
    return {"the restart shows an interstitial",
            Action::Tap,
            "Reload",
            {},
            std::move(shown),
            10 * kSecond};
}

std::vector<Step> Interstitial(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index), GateOpens(),
            RestartShowsAnInterstitial([] { return engine::Time::timeScale() == 0.0f; }),
            Replaced(memory, Action::Idle, {}, "the house starts again behind the ad")};
}

// The interstitial's own controls (windowed runs only, like the rewarded ad's): the player taps
// the ad, then closes it and plays the house he restarted.
std::vector<Step> InterstitialTappingTheAd(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index),
            GateOpens(),
            RestartShowsAnInterstitial([] { return Active("House Ad"); }),
            AdTapped(),
            {"closing the ad gives the house back",
             Action::Tap,
             "Close",
             {},
             [memory] {
                 return !Active("House Ad") && Current() != nullptr &&
                        Current() != memory->level.get() && engine::Time::timeScale() > 0.0f;
             },
             30 * kSecond}};
}

// The restart once the interstitial gate is open, pressed again while nothing happens (an ad
// that fails to show leaves the player where he is).
std::vector<Step> RestartAgain(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index), GateOpens(),
            Replaced(memory, Action::Tap, "Reload", "the house starts again")};
}

// The cheat panel's house number field, while it shows.
const engine::InputField* CheatField() {
    const engine::GameObject* field = screen::ActiveNamed("LevelNumber");
    return field != nullptr ? field->GetComponent<engine::InputField>() : nullptr;
}

// The debug build's cheat panel: the house number typed into its field, GO loads that house.
std::vector<Step> CheatToHouse(int index) {
    auto memory = std::make_shared<Memory>();
    return {Playing(memory, index),
            {"the cheat field takes the typing",
             Action::Tap,
             "LevelNumber",
             {},
             [] {
                 const engine::InputField* input = CheatField();
                 return input != nullptr && input->isFocused();
             },
             10 * kSecond},
            {"the house number is typed",
             Action::Type,
             std::to_string(kCheatTarget),
             {},
             [] {
                 const engine::InputField* input = CheatField();
                 return input != nullptr && input->text() == std::to_string(kCheatTarget);
             },
             5 * kSecond},
            {"GO loads the house typed",
             Action::Tap,
             "LevelGo",
             {},
             [] { return CurrentIndex() == kCheatTarget; },
             20 * kSecond}};
}

// `done` holds and no ad covered the game on the way there.
std::function<bool()> WithoutAnAd(std::function<bool()> done) {
    return [adShown = std::make_shared<bool>(false), done = std::move(done)] {
        *adShown = *adShown || AdsManager::AdCoversGame();
        return !*adShown && done();
    };
}

bool TheBatPlayerPlays() {
    return Active("Player") && !Active("Shoot Player");
}

// The cheat panel's ad controls, as a tester tries them on house 1: the ad clock opens the
// interstitial gate, each ad can be shown at once and leaves the house as it was, the rifle can be
// made free of ads, and the house started over without passing the gate.
std::vector<Step> CheatAds(int index) {
    auto memory = std::make_shared<Memory>();
    auto gateOpened = [](std::string what) {
        return Step{
            std::move(what), Action::Tap, "CheatAdClock", {}, [] { return AdsTimer::Finished; },
            5 * kSecond};
    };
    auto sameHouse = [memory] { return Current() != nullptr && Current() == memory->level.get(); };
    return {Playing(memory, index),
            gateOpened("the ad clock opens the interstitial gate"),
            {"the interstitial covers the game",
             Action::Tap,
             "CheatInterstitial",
             {},
             [] { return AdsManager::AdCoversGame(); },
             10 * kSecond},
            {"closed, the interstitial leaves the house playing and the gate shut",
             Action::Idle,
             {},
             {},
             [sameHouse] {
                 return !AdsManager::AdCoversGame() && sameHouse() && !AdsTimer::Finished &&
                        engine::Time::timeScale() > 0.0f;
             },
             30 * kSecond},
            {"the rewarded ad covers the game",
             Action::Tap,
             "CheatRewarded",
             {},
             [] { return AdsManager::AdCoversGame(); },
             30 * kSecond},
            {"closed, the rewarded ad has granted nothing",
             Action::Idle,
             {},
             {},
             [sameHouse] {
                 return !AdsManager::AdCoversGame() && sameHouse() && TheBatPlayerPlays() &&
                        engine::Time::timeScale() > 0.0f;
             },
             30 * kSecond},
            {"the rifle is made free",
             Action::Tap,
             "CheatFreeBooster",
             {},
             [] { return AdsManager::instance && AdsManager::instance->IsBoosterFree(); },
             5 * kSecond},
            OpenOffer(),
            {"the free rifle comes without an ad",
             Action::Tap,
             "StartShooterMode",
             {},
             WithoutAnAd([] { return Active("Shoot Player") && !Active("Player"); }),
             10 * kSecond},
            gateOpened("the ad clock opens the gate again"),
            {"the restart plays the house again without an interstitial",
             Action::Tap,
             "CheatRestart",
             {},
             WithoutAnAd([memory] {
                 return Current() != nullptr && Current() != memory->level.get() &&
                        AdsTimer::Finished;
             }),
             20 * kSecond}};
}

std::vector<Step> Resume() {
    return {{"a house is played",
             Action::Idle,
             {},
             {},
             [] { return Current() != nullptr; },
             20 * kSecond}};
}

struct Recipe {
    JourneyBook::Entry entry;
    std::vector<Step> (*steps)(int index);
};

const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = {
        {{"lose-level-line", 1, "walks into the neighbour on house 1, is caught, retries"},
         LoseAndRetry},
        {{"lose-entity-line", 5, "walks into the neighbour on house 5, is caught, retries"},
         LoseAndRetry},
        {{"rifle", 2, "takes the rifle from the booster's offer on house 2 and wins with it"},
         Rifle},
        {{"rifle-caught", 2,
          "takes the rifle on house 2, walks into the neighbour with it, is caught, retries"},
         RifleCaught},
        {{"cupboard", 1, "walks up to the cupboard of house 1 and stays until it is smashed"},
         SmashTheCupboard},
        {{"lamp", 5,
          "picks up the bat on house 5, strikes at the chair behind the glass lamp until the lamp "
          "is smashed"},
         SmashTheLamp},
        {{"skip", 1, "skips house 1 with a rewarded ad"}, Skip},
        {{"booster-in-play", 1, "opens the booster's offer during play and declines it"},
         BoosterInPlay},
        {{"pause", 2, "pauses house 2 in play, switches sound, music and vibration off, resumes"},
         PauseAndSwitchOff},
        {{"pause-entity-line", 5,
          "pauses house 5 in play, switches sound, music and vibration off, resumes"},
         PauseAndSwitchOff},
        {{"skip-tapping-the-ad", 1,
          "skips house 1, taps the rewarded ad and closes it once the reward is earned "
          "(in a window only)"},
         SkipTappingTheAd},
        {{"hide", 5, "hides in the nearest hiding place of house 5 and comes out"}, HideAndLeave},
        {{"hide-from-neighbour", 5,
          "is seen by the neighbour of house 5, hides until he gives up and comes out"},
         HideFromTheNeighbour},
        {{"interstitial", 1, "restarts house 1 after 30 s of play, behind an interstitial"},
         Interstitial},
        {{"interstitial-tapping-the-ad", 1,
          "restarts house 1 after 30 s of play, taps the interstitial and closes it (in a window "
          "only)"},
         InterstitialTappingTheAd},
        {{"restart-again", 1,
          "restarts house 1 after 30 s of play, pressing again until it starts over"},
         RestartAgain},
        {{"cheat", 1, "types house 4 into the debug build's cheat panel on house 1 and presses GO"},
         CheatToHouse},
        {{"cheat-ads", 1,
          "opens the interstitial gate from the debug build's cheat panel on house 1, shows "
          "each ad, takes the rifle made free and starts the house over without an ad"},
         CheatAds},
        {{"resume", 0, "starts the game and waits for the house it resumes at"},
         [](int) { return Resume(); }},
    };
    return recipes;
}

}  // namespace

const std::vector<JourneyBook::Entry>& JourneyBook::Entries() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> out;
        for (const Recipe& r : Recipes())
            out.push_back(r.entry);
        return out;
    }();
    return entries;
}

const JourneyBook::Entry* JourneyBook::Find(const std::string& name) {
    for (const Entry& e : Entries())
        if (e.name == name)
            return &e;
    return nullptr;
}

std::vector<Journey::Step> JourneyBook::Steps(const std::string& name) {
    for (const Recipe& r : Recipes())
        if (r.entry.name == name)
            return r.steps(r.entry.scene);
    return {};
}

std::string JourneyBook::Names() {
    std::string names;
    for (const Recipe& r : Recipes())
        names += (names.empty() ? "" : ", ") + r.entry.name;
    return names;
}
