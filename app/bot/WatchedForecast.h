#pragma once

#include <cstddef>

#include "app/bot/NeighbourForecast.h"
#include "app/bot/NeighbourMemory.h"
#include "engine/core/Object.h"

namespace engine {
class MeshFilter;
}

namespace bot {

/// The neighbour foreseen as a player who only looks at the screen would: his sight is the zone
/// drawn on the floor in front of him, and his way ahead is what he was seen to do before from
/// where he stands now (earlier in this try, or in an earlier try at the house kept in
/// `memory`). Until he has been watched that far, he is taken to walk on as he goes now and
/// then stop, facing the same way.
class WatchedForecast final : public NeighbourForecast {
public:
    /// `zone` is what draws his sight (null: he is taken to see only close by).
    WatchedForecast(engine::Transform* neighbour, engine::MeshFilter* zone,
                    NeighbourMemory& memory);

    void Update(float time) override;

private:
    /// Reads the drawn zone's extent in his own frame.
    void MeasureZone();
    /// Looks in the memory for the moment whose last seconds match what he did just now.
    void Recall();

    engine::Ref<engine::MeshFilter> zone_;
    NeighbourMemory& memory_;
    /// Game time at which he showed up in this try, and at which he is next looked at.
    float appearedAt_ = -1.0f;
    float nextLook_ = 0.0f;
    /// The track that matched, and the index in it of the moment matching now; none when
    /// `recalled_` is false.
    bool recalled_ = false;
    size_t recalledTry_ = 0;
    size_t recalledAt_ = 0;
};

}  // namespace bot
