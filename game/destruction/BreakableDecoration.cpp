/*
 * Changes how a decoration looks once its parent object has died. Start subscribes Explode to the
 * parent's OnDestroyed; Explode then swaps the models and gives each listed renderer the same
 * material and layer. It keeps no record of having run, so a repeated call sets the same values
 * again.
 */
#include "game/destruction/BreakableDecoration.h"

#include "engine/core/Registration.h"
#include "game/destruction/BreakableObject.h"
#include "game/level/GameLayers.h"

HS_DEFINE(BreakableDecoration, "BreakableDecoration") {
    c.Field("_parentObject", &BreakableDecoration::_parentObject)
        .Field("_materialAfterExplode", &BreakableDecoration::_materialAfterExplode)
        .Field("_partsToExplode", &BreakableDecoration::_partsToExplode)
        .Field("_standartModel", &BreakableDecoration::_standartModel)
        .Field("_cuttedModel", &BreakableDecoration::_cuttedModel)
        .Method("Explode", &BreakableDecoration::Explode);
}

void BreakableDecoration::Start() {
    // Without a parent there is nothing to listen to: the decoration never changes.
    if (!_parentObject) {
        return;
    }
    _parentObject->OnDestroyed.AddListener(this, &BreakableDecoration::Explode);
}

// The parameter only matches the signature of OnDestroyed; the work is done from the component's
// own fields.
void BreakableDecoration::Explode(BreakableObject* breakableObject) {
    (void)breakableObject;
    // Without a cut model the intact one is still hidden, and nothing takes its place.
    if (_standartModel) {
        _standartModel->SetActive(false);
        if (_cuttedModel) {
            _cuttedModel->SetActive(true);
        }
    }
    const int defaultLayer = GameLayers::Default;
    // Empty entries have neither a material nor an object to re-layer.
    for (const engine::Ref<engine::MeshRenderer>& piece : _partsToExplode) {
        if (engine::MeshRenderer* renderer = piece.get()) {
            renderer->SetMaterial(_materialAfterExplode.get());
            renderer->gameObject()->SetLayer(defaultLayer);
        }
    }
}
