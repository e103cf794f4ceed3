/*
 * Applies a sorting layer name and order, both reflected fields, to the renderer on the same
 * object.
 */
#include "game/effects/LayerTest.h"

#include "engine/core/Registration.h"
#include "engine/render/Renderer.h"
#include "game/level/MissingReference.h"

HS_DEFINE(LayerTest, "LayerTest") {
    c.Field("sortingLayerName", &LayerTest::sortingLayerName)
        .Field("orderInLayer", &LayerTest::orderInLayer);
}

void LayerTest::Awake() {
    // An empty name leaves the renderer untouched, so orderInLayer has no effect on its own.
    if (sortingLayerName.empty())
        return;
    engine::Renderer* renderer = GetComponent<engine::Renderer>();
    if (renderer == nullptr) {
        MissingReference::Companion(*this, "Renderer");
        return;
    }
    renderer->SetSortingLayerName(sortingLayerName);
    renderer->SetSortingOrder(orderInLayer);
}
