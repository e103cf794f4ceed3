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

    FitMode horizontalFit() const { return _horizontalFit; }
    void SetHorizontalFit(FitMode mode) { _horizontalFit = mode; }
    FitMode verticalFit() const { return _verticalFit; }
    void SetVerticalFit(FitMode mode) { _verticalFit = mode; }

    /// Sets the rectangle's size on the fitted axes.
    void Fit();

    void OnEnable() override;
    void OnDisable() override;

private:
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

}  // namespace engine
