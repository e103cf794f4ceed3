#pragma once
#include <cstdint>
#include <iosfwd>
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
/// attempts made), and at the end the state hash of the game. Built only from what the game
/// shows, so that a replay of a bot run prints the same lines.
class AutoplayBotReport {
public:
    explicit AutoplayBotReport(std::ostream& out);

    /// Looks at the game after a frame.
    void Observe();
    /// Prints the line of a level left unfinished after a loss, then the state hash.
    void Finish();

    /// Levels left so far (by continuing, skipping or looping on).
    int levelsLeft() const { return levelsLeft_; }

    /// FNV-1a over the active scene (every object's name, activity and pose, depth first), the
    /// current level's scores and the stored progress.
    static uint64_t StateHash();

private:
    void PrintLevel(const char* outcome);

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
};
