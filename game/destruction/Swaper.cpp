/*
 * Start moves both models to the local origin and deactivates them; Swap then shows the after-kick
 * model and hides the first.
 */
#include "game/destruction/Swaper.h"

#include "engine/core/Registration.h"

HS_DEFINE(Swaper, "Swaper") {
    c.Field("_start", &Swaper::_start)
        .Field("_afterKick", &Swaper::_afterKick)
        .Method("Swap", &Swaper::Swap);
}

void Swaper::Start() {
    for (engine::GameObject* model : {_start.get(), _afterKick.get()}) {
        if (model != nullptr) {
            model->transform()->SetLocalPosition(engine::Vector3::zero);
            model->SetActive(false);
        }
    }
}

void Swaper::Swap() {
    if (_isSwap) {
        return;
    }
    if (_afterKick) {
        _afterKick->SetActive(true);
    }
    if (_start) {
        _start->SetActive(false);
    }
    // Set even when a model is missing, and not reset here, so later calls do nothing.
    _isSwap = true;
}
