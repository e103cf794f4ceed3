/*
 * Groups the clip references in one struct and registers them as fields for whichever class
 * derives from it. A derived class calls RegisterFields from its own registration block with its
 * own builder, as SoundList does. A new clip needs both a member and a Field line, since a member
 * alone is not registered.
 */
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {
// This declaration is enough for the signature below. A source file that calls RegisterFields
// needs the full definition, because the body calls Field on the builder.
template <class T>
class ClassBuilder;
}

// The clip set shared by the per-level SoundList and the game-wide ResourceData, so that both
// carry the same designer fields in the same order.
struct SoundClips {
    engine::Ref<engine::AudioClip> Steps;
    engine::Ref<engine::AudioClip> StepsOnStairs;
    engine::Ref<engine::AudioClip> FallLose;
    engine::Ref<engine::AudioClip> BaseballBat;
    engine::Ref<engine::AudioClip> Select_AK_Minigun;
    engine::Ref<engine::AudioClip> Shoot_AK_Minigun;
    // EnemyMover hands this clip and the next one to its footstep audio, for floors and stairs.
    engine::Ref<engine::AudioClip> Neighbor_Steps;
    engine::Ref<engine::AudioClip> NeighborStepsStairs;
    // EnemyMoverLogic plays this once, when the chase begins.
    engine::Ref<engine::AudioClip> NeighborBaseballBat;
    engine::Ref<engine::AudioClip> NeighborKick;
    // EnemyEye plays this when it notices the player and stops it at game over.
    engine::Ref<engine::AudioClip> TriggerSound;
    // From here to Listwa there is one clip for each case in ResourceManager::GetAudioByType; a
    // new break type needs a clip here and a case there, or it sounds like Bead.
    engine::Ref<engine::AudioClip> Wood;
    engine::Ref<engine::AudioClip> Glass;
    engine::Ref<engine::AudioClip> Metal;
    engine::Ref<engine::AudioClip> Ceramic;
    engine::Ref<engine::AudioClip> Fortepiano;
    engine::Ref<engine::AudioClip> Cushion;
    engine::Ref<engine::AudioClip> Bead;
    engine::Ref<engine::AudioClip> Dishes;
    engine::Ref<engine::AudioClip> Electronic;
    engine::Ref<engine::AudioClip> Stone;
    engine::Ref<engine::AudioClip> Listwa;
    engine::Ref<engine::AudioClip> Confetti;
    engine::Ref<engine::AudioClip> Win;
    engine::Ref<engine::AudioClip> Lose;

    // Declares the clip fields on the registration of T (a class deriving from SoundClips).
    template <class T>
    static void RegisterFields(engine::ClassBuilder<T>& c) {
        // Each string equals its member's name and the chain follows the declaration order, which
        // makes a forgotten clip easy to spot.
        c.Field("Steps", &SoundClips::Steps)
            .Field("StepsOnStairs", &SoundClips::StepsOnStairs)
            .Field("FallLose", &SoundClips::FallLose)
            .Field("BaseballBat", &SoundClips::BaseballBat)
            .Field("Select_AK_Minigun", &SoundClips::Select_AK_Minigun)
            .Field("Shoot_AK_Minigun", &SoundClips::Shoot_AK_Minigun)
            .Field("Neighbor_Steps", &SoundClips::Neighbor_Steps)
            .Field("NeighborStepsStairs", &SoundClips::NeighborStepsStairs)
            .Field("NeighborBaseballBat", &SoundClips::NeighborBaseballBat)
            .Field("NeighborKick", &SoundClips::NeighborKick)
            .Field("TriggerSound", &SoundClips::TriggerSound)
            .Field("Wood", &SoundClips::Wood)
            .Field("Glass", &SoundClips::Glass)
            .Field("Metal", &SoundClips::Metal)
            .Field("Ceramic", &SoundClips::Ceramic)
            .Field("Fortepiano", &SoundClips::Fortepiano)
            .Field("Cushion", &SoundClips::Cushion)
            .Field("Bead", &SoundClips::Bead)
            .Field("Dishes", &SoundClips::Dishes)
            .Field("Electronic", &SoundClips::Electronic)
            .Field("Stone", &SoundClips::Stone)
            .Field("Listwa", &SoundClips::Listwa)
            .Field("Confetti", &SoundClips::Confetti)
            .Field("Win", &SoundClips::Win)
            .Field("Lose", &SoundClips::Lose);
    }
};
