/*
 * While enabled, the fitter is registered with the UI system as a layout controller, and fitting
 * turns the content's preferred size into a size delta on the chosen axes.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

HS_DEFINE(ContentSizeFitter, "ContentSizeFitter") {
    c.Field("_horizontalFit", &ContentSizeFitter::horizontalFit_)
        .Field("_verticalFit", &ContentSizeFitter::verticalFit_);
}

void ContentSizeFitter::OnEnable() {
    UiSystem::Get().AddLayoutController(this);
}

void ContentSizeFitter::OnDisable() {
    if (UiSystem* ui = UiSystem::Find())
        ui->RemoveLayoutController(this);
}

void ContentSizeFitter::Fit() {
    RectTransform* r = gameObject()->GetComponent<RectTransform>();
    if (r == nullptr)
        return;
    const Vector2 preferred = LayoutRebuilder::PreferredSize(*r);
    const Vector2 parent = r->parentRect().size();
    const Vector2 stretch = r->anchorMax() - r->anchorMin();
    Vector2 delta = r->sizeDelta();
    const FitMode modes[2] = {horizontalFit_, verticalFit_};
    for (int axis = 0; axis < 2; ++axis) {
        // The anchors already give the rectangle a share of its parent, so only the rest goes into
        // the delta: parent 400, anchors 0.25 to 0.75 and preferred 260 give 260 - 200 = 60.
        if (modes[axis] == FitMode::PreferredSize)
            delta[axis] = preferred[axis] - parent[axis] * stretch[axis];
    }
    if (delta != r->sizeDelta())
        r->SetSizeDelta(delta);
}

}  // namespace engine
