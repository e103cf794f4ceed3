#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

// The house's background music: one looping track per house (the houses take the tracks in
// turn), on the mixer's music bus so that effects duck it; silent while an ad covers the game.
class MusicPlayer : public engine::Behaviour {
    HS_OBJECT(MusicPlayer, engine::Behaviour)

    void Start() override;
    void Update() override;

    // The track of the house with build index `buildIndex` (1 for the first house); null
    // without tracks.
    engine::AudioClip* TrackFor(int buildIndex) const;

private:
    std::vector<engine::Ref<engine::AudioClip>> _tracks;
    engine::Ref<engine::AudioSource> _source;
    // Linear gain of the music under the effects, 0..1.
    float _volume = 0.8f;

    bool _silencedForAd = false;
};
