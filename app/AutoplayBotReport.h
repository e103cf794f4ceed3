#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/core/Object.h"

namespace Quillfence::GameMeta {
class Level;
}

/// What a headless run prints about the levels it plays, one line per level left:
///
///     level 3: won in 84.2 s, damage 31, tries 2
///
/// (simulated seconds from the level's first load to leaving it, the level's damage score, the
/// attempts made), and at the end a summary and the state hash of the game:
///
///     10 levels: 9 won, 1 lost, 812.4 s of play, damage 5120
///     state hash: 0123456789abcdef
/// Built only from what the game
/// shows, so that a replay of a bot run prints the same lines.
///
/// The hash folds in the end state of every scene the run unloaded (each try at a level as it
/// was left) before the state at the end, so that runs that played a level differently differ
/// even when they stop on the same freshly loaded scene.
class AutoplayBotReport {
public:
    /// Watches the scenes of the current runtime unload while it lives (it must not outlive
    /// that runtime).
    explicit AutoplayBotReport(std::ostream& out);
    ~AutoplayBotReport();
    AutoplayBotReport(const AutoplayBotReport&) = delete;
    AutoplayBotReport& operator=(const AutoplayBotReport&) = delete;

    /// Looks at the game after a frame.
    void Observe();
    /// Prints the line of a level left unfinished after a loss, the summary of the levels
    /// printed (when any), then the state hash.
    void Finish();

    /// Levels left so far (by continuing, skipping or looping on).
    int levelsLeft() const { return levelsLeft_; }
    /// True when the last Observe saw a level left.
    bool leftLevel() const { return leftLevel_; }

    /// The run's hash: the unloaded scenes' end states, then StateHash() of the present.
    uint64_t hash() const;

    /// FNV-1a over the active scene (every object's name, activity and pose, depth first), the
    /// current level's scores and the stored progress.
    static uint64_t StateHash();

private:
    class UnloadWatch;

    void PrintLevel(const char* outcome);
    void Unloading();

    std::ostream& out_;
    engine::Ref<Quillfence::GameMeta::Level> level_;
    int buildIndex_ = -1;
    float since_ = 0.0f;
    int tries_ = 0;
    bool won_ = false;
    bool lost_ = false;
    bool everLost_ = false;
    int damage_ = 0;
    int levelsLeft_ = 0;
    bool leftLevel_ = false;
    int wins_ = 0;
    int losses_ = 0;
    double seconds_ = 0.0;
    long long totalDamage_ = 0;
    /// FNV-1a chain over the end states of the unloaded scenes; absent before the first.
    std::optional<uint64_t> ended_;
    UnloadWatch* watch_ = nullptr;
};
