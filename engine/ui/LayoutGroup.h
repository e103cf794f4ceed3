#pragma once
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

/// Inner margins of a layout group in canvas units.
struct RectOffset {
    HS_STRUCT(RectOffset)
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

/// Lines up the active children with rectangles one after another along an axis, from the top
/// left of the padded area, spaced by `spacing`; the line as a whole and each child across it
/// are aligned by `childAlignment`. With `childControlSize` each child takes its preferred size
/// (see LayoutRebuilder::PreferredSize). Children are re-anchored to the group's top-left.
class LayoutGroup : public Component {
    HS_OBJECT(LayoutGroup, Component)

    const RectOffset& padding() const { return padding_; }
    void SetPadding(const RectOffset& padding) { padding_ = padding; }
    float spacing() const { return spacing_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor alignment) { childAlignment_ = alignment; }
    bool childControlSize() const { return childControlSize_; }
    void SetChildControlSize(bool control) { childControlSize_ = control; }

    /// 0 lays out along x, 1 along y.
    virtual int axis() const = 0;
    /// Size the children need: padding, their sizes and the spacing between them.
    Vector2 preferredSize() const;
    /// Sizes (when controlling them) and places the children.
    void Arrange();

    void OnEnable() override;
    void OnDisable() override;

protected:
    RectOffset padding_;
    float spacing_ = 0.0f;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    bool childControlSize_ = false;
};

class HorizontalLayoutGroup : public LayoutGroup {
    HS_OBJECT(HorizontalLayoutGroup, LayoutGroup)
    int axis() const override { return 0; }
};

class VerticalLayoutGroup : public LayoutGroup {
    HS_OBJECT(VerticalLayoutGroup, LayoutGroup)
    int axis() const override { return 1; }
};

}  // namespace engine
