#pragma once
#include "engine/core/Component.h"

namespace engine {

/// How a content size fitter sizes an axis (scene files store the integer value).
enum class FitMode {
    Unconstrained = 0,  ///< leaves the size alone
    PreferredSize = 1,  ///< the preferred size of the content (text, sprite or layout group)
};

/// Resizes its rectangle to its content on each layout, e.g. a label that grows with its text.
class ContentSizeFitter : public Component {
    HS_OBJECT(ContentSizeFitter, Component)

    FitMode horizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(FitMode mode) { horizontalFit_ = mode; }
    FitMode verticalFit() const { return verticalFit_; }
    void SetVerticalFit(FitMode mode) { verticalFit_ = mode; }

    /// Sets the rectangle's size on the fitted axes.
    void Fit();

    void OnEnable() override;
    void OnDisable() override;

private:
    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace engine
