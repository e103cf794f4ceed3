/*
 * Measures a group's children and places them in a line. The size query and the placement both
 * gather the same child list and index vectors by a main axis `a` and a cross axis `c`, so one
 * code path serves rows and columns. Enabled groups register with the UI system, and
 * LayoutRebuilder runs them from there or by walking the tree.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

HS_DEFINE_STRUCT(RectOffset) {
    c.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

HS_DEFINE(LayoutGroup, "LayoutGroup") {
    c.Field("_padding", &LayoutGroup::padding_)
        .Field("_spacing", &LayoutGroup::spacing_)
        .Field("_childAlignment", &LayoutGroup::childAlignment_)
        .Field("_childControlSize", &LayoutGroup::childControlSize_);
}
HS_DEFINE(HorizontalLayoutGroup, "HorizontalLayoutGroup") {}
HS_DEFINE(VerticalLayoutGroup, "VerticalLayoutGroup") {}

namespace {

struct Child {
    RectTransform* rect;
    Vector2 size;
};

// Takes the children in sibling order with their sizes, before Arrange changes any anchors. With
// controlled sizes, a child that is itself a group is measured through its own preferredSize, so
// the measurement recurses.
std::vector<Child> Children(const LayoutGroup& group) {
    std::vector<Child> out;
    const Transform* t = group.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* g = t->GetChild(i)->gameObject();
        RectTransform* r = g->GetComponent<RectTransform>();
        if (r == nullptr || !g->activeSelf())
            continue;
        out.push_back(
            {r, group.childControlSize() ? LayoutRebuilder::PreferredSize(*r) : r->rect().size()});
    }
    return out;
}

}  // namespace

Vector2 LayoutGroup::preferredSize() const {
    const int a = axis(), c = 1 - a;
    Vector2 size;
    const std::vector<Child> children = Children(*this);
    // Sizes add up along the line and the largest counts across it: a row of 30x10 and 50x20 with
    // spacing 5 needs 85x20 before padding.
    for (const Child& child : children) {
        size[a] += child.size[a];
        size[c] = std::max(size[c], child.size[c]);
    }
    // The count is unsigned, so without this test an empty group would wrap to a huge number of
    // gaps.
    if (!children.empty())
        size[a] += spacing_ * float(children.size() - 1);
    size.x += padding_.left + padding_.right;
    size.y += padding_.top + padding_.bottom;
    return size;
}

void LayoutGroup::OnEnable() {
    UiSystem::Get().AddLayoutController(this);
}

void LayoutGroup::OnDisable() {
    if (UiSystem* ui = UiSystem::Find())
        ui->RemoveLayoutController(this);
}

void LayoutGroup::Arrange() {
    RectTransform* self = gameObject()->GetComponent<RectTransform>();
    if (self == nullptr)
        return;
    const Rect area = self->rect();
    const Vector2 inner(area.width - padding_.left - padding_.right,
                        area.height - padding_.top - padding_.bottom);
    const std::vector<Child> children = Children(*this);
    const int a = axis(), c = 1 - a;
    // Alignment as fractions of the free space: x from the left, y from the top.
    const Vector2 align(float(int(childAlignment_) % 3) * 0.5f,
                        float(int(childAlignment_) / 3) * 0.5f);
    float total = 0.0f;
    for (const Child& child : children)
        total += child.size[a];
    if (!children.empty())
        total += spacing_ * float(children.size() - 1);
    // The free space before the line: 100 inner units, a 60 unit line and a fraction of 0.5 start
    // it at 20. When the children overflow, this is negative unless the fraction is 0, and the
    // line sticks out before the padded area.
    float cursor = (inner[a] - total) * align[a];
    for (const Child& child : children) {
        // Offsets of the child's top-left corner from the padded area's top-left, both positive.
        Vector2 offset;
        offset[a] = cursor;
        offset[c] = (inner[c] - child.size[c]) * align[c];
        cursor += child.size[a] + spacing_;
        const float left = padding_.left + offset.x;
        const float top = padding_.top + offset.y;
        const Vector2 pivot = child.rect->pivot();
        // Point anchors at the top-left corner: the size is the size delta from now on.
        child.rect->SetAnchorMin({0.0f, 1.0f});
        child.rect->SetAnchorMax({0.0f, 1.0f});
        child.rect->SetSizeDelta(child.size);
        // Local y points up, so distances from the top are negated, and the pivot's place within
        // the child is added. A 40x20 child with a centred pivot at left 10, top 5 gets (30, -15).
        child.rect->SetAnchoredPosition(
            {left + pivot.x * child.size.x, -top - (1.0f - pivot.y) * child.size.y});
    }
}

}  // namespace engine
