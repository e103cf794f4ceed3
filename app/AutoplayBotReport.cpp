/*
 * Follows a run's levels from outside, prints a line for a level when it is left or ends lost, and
 * hashes the game state so that a replay can be compared with its recording. Observe runs after a
 * frame and compares the current level with the one it saw before, which shows a retry or a move
 * to another house. A subsystem in the runtime catches the active scene's state just before it
 * unloads, and later hashes build on that. Finish comes once, after the last Observe, since it
 * adds to the totals.
 */
#include "app/AutoplayBotReport.h"

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/storage/PlayerStore.h"
#include "game/level/Level.h"

using Quillfence::GameMeta::Level;

namespace {

// 64-bit FNV-1a: xor the byte in, then multiply, so the order of the calls is part of the result.
class Fnv {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    void Text(std::string_view s) {
        Bytes(s.data(), s.size());
        // The closing zero byte keeps "ab", "c" apart from "a", "bc".
        Bytes("", 1);
    }
    template <class T>
    void Value(const T& v) {
        // Hashes the raw bytes, so pass only types without padding.
        Bytes(&v, sizeof v);
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

void HashObject(Fnv& h, const engine::GameObject& go) {
    h.Text(go.name());
    h.Value(go.activeSelf());
    const engine::Transform* t = go.transform();
    const engine::Vector3 p = t->localPosition();
    const engine::Quaternion q = t->localRotation();
    const engine::Vector3 s = t->localScale();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z})
        h.Value(f);
    for (int i = 0; i < t->childCount(); ++i)
        HashObject(h, *t->GetChild(i)->gameObject());
}

}  // namespace

// Tells the report when a scene is about to go, while its objects still stand.
class AutoplayBotReport::UnloadWatch : public engine::Subsystem {
public:
    void OnSceneUnloading(engine::Scene& scene) override {
        if (report != nullptr && &scene == &engine::SceneManager::GetActiveScene())
            report->Unloading();
    }
    AutoplayBotReport* report = nullptr;
};

AutoplayBotReport::AutoplayBotReport(std::ostream& out) : out_(out) {
    if (engine::Runtime::exists()) {
        watch_ = &engine::Runtime::Current().GetOrAdd<UnloadWatch>();
        watch_->report = this;
    }
}

AutoplayBotReport::~AutoplayBotReport() {
    // The watch belongs to the runtime and can outlive the report; without this reset a later
    // unload would call into a destroyed report.
    if (watch_ != nullptr && engine::Runtime::exists())
        watch_->report = nullptr;
}

void AutoplayBotReport::Unloading() {
    // hash() already folds in the previous ended_, so this chains the last states of all scenes
    // unloaded so far.
    ended_ = hash();
}

uint64_t AutoplayBotReport::hash() const {
    if (!ended_)
        return StateHash();
    Fnv h;
    h.Value(*ended_);
    h.Value(StateHash());
    return h.value();
}

void AutoplayBotReport::PrintLevel(const char* outcome) {
    ++(std::strcmp(outcome, "won") == 0 ? wins_ : losses_);
    // since_ is reset only when the build index changes, so the time spans all tries, while
    // damage_ is that of the last one.
    seconds_ += engine::Time::time() - since_;
    totalDamage_ += damage_;
    char line[128];
    std::snprintf(line, sizeof line, "level %d: %s in %.1f s, damage %d, tries %d", buildIndex_,
                  outcome, engine::Time::time() - since_, damage_, tries_);
    out_ << line << '\n';
    out_.flush();
}

void AutoplayBotReport::Observe() {
    leftLevel_ = false;
    Level* level = Level::CurrentLevel.get();
    if (level != nullptr && level != level_.get()) {
        const int index = engine::SceneManager::GetActiveScene().buildIndex();
        if (level_ || buildIndex_ >= 0) {
            // The same index means a retry: house 2 lost once and then won gives one line, "won"
            // with tries 2. won_ and damage_ still hold the old level's values here, as they are
            // refreshed further down.
            if (index != buildIndex_) {
                PrintLevel(won_ ? "won" : "lost");
                ++levelsLeft_;
                leftLevel_ = true;
            }
        }
        if (index != buildIndex_) {
            buildIndex_ = index;
            since_ = engine::Time::time();
            tries_ = 0;
            everLost_ = false;
        }
        level_ = level;
        ++tries_;
        won_ = lost_ = false;
        damage_ = 0;
    }
    if (level_) {
        won_ = level_->HeroIsWin();
        lost_ = level_->HeroIsLose() || level_->HeroIsNoised();
        everLost_ = everLost_ || lost_;
        damage_ = level_->LevelDamage;
    }
}

void AutoplayBotReport::Finish() {
    // A level still open counts only if some try at it was lost and the present one is not won;
    // levelsLeft_ stays as it is.
    if (buildIndex_ >= 0 && !won_ && everLost_)
        PrintLevel("lost");
    if (wins_ + losses_ > 0) {
        char summary[160];
        std::snprintf(summary, sizeof summary,
                      "%d level%s: %d won, %d lost, %.1f s of play, damage %lld", wins_ + losses_,
                      wins_ + losses_ == 1 ? "" : "s", wins_, losses_, seconds_, totalDamage_);
        out_ << summary << '\n';
    }
    char line[64];
    std::snprintf(line, sizeof line, "state hash: %016llx",
                  static_cast<unsigned long long>(hash()));
    out_ << line << '\n';
    out_.flush();
}

uint64_t AutoplayBotReport::StateHash() {
    Fnv h;
    const engine::Scene& scene = engine::SceneManager::GetActiveScene();
    h.Text(scene.name());
    h.Value(scene.buildIndex());
    for (engine::GameObject* root : scene.GetRootGameObjects())
        HashObject(h, *root);
    if (Level* level = Level::CurrentLevel.get()) {
        h.Value(level->TotalDamage);
        h.Value(level->LevelDamage);
        h.Value(level->HeroIsWin());
        h.Value(level->HeroIsLose());
    }
    for (const std::string& key : engine::PlayerStore::Keys()) {
        h.Text(key);
        h.Value(engine::PlayerStore::GetInt(key));
    }
    return h.value();
}
