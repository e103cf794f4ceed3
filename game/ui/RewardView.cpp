/*
 * Puts a damage number into the text mesh on its own object and plays the fade effect found there
 * or on a parent.
 */
#include "game/ui/RewardView.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "game/effects/AlphaEmersionFX.h"
#include "game/level/MissingReference.h"

HS_DEFINE(RewardView, "RewardView") {
    c.Method("UpdateView", &RewardView::UpdateView);
}

void RewardView::Awake() {
    _amountLbl.Reset(GetComponent<engine::TextMesh>());
    _fx.Reset(GetComponentInParent<New_Logic::Tweens::AlphaEmersionFX>());
    // A label without them still lets the hit count; say once what the prefab lacks.
    if (!_amountLbl)
        MissingReference::Companion(*this, "TextMesh");
    if (!_fx)
        MissingReference::Companion(*this, "AlphaEmersionFX", "looked for up its parents too");
}

// Each part is tested by itself, so a label without the effect still shows its number.
void RewardView::UpdateView(int32_t damage) {
    if (_amountLbl)
        _amountLbl->SetText(std::to_string(damage));
    if (_fx)
        _fx->Play();
}
