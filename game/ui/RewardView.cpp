#include "game/ui/RewardView.h"

#include "engine/core/Registration.h"

HS_DEFINE(RewardView, "RewardView") {
    c.Method("UpdateView", &RewardView::UpdateView);
}

// The label's 3D text and its fade-in effect come with the HUD and the effects; until then a
// spawned label only moves into place.
void RewardView::UpdateView(int32_t damage) {
    (void)damage;
}
