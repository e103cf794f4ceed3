#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "game/level/AudioBreakType.h"
#include "game/level/ResourceData.h"

// Holds the sound data asset for the whole app run. The first manager created survives scene
// loads; managers placed in later scenes remove themselves.
class ResourceManager : public engine::Behaviour {
    HS_OBJECT(ResourceManager, engine::Behaviour)

    // The surviving manager.
    static engine::Ref<ResourceManager> Instance;

    engine::Ref<ResourceData> Resources;

    void Awake() override;

    // The break clip named like `type`; values outside Wood..Listwa give Bead.
    engine::AudioClip* GetAudioByType(AudioBreakType type) const;
};
