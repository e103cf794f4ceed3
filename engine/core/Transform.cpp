#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

Transform::Transform()
    : localPosition_(Vector3::zero),
      localRotation_(Quaternion::identity),
      localScale_(Vector3::one),
      localToWorld_(Matrix4x4::identity),
      worldRotation_(Quaternion::identity) {
    fixedEnabled_ = true;
}

void Transform::MarkDirty() {
    // A dirty transform's subtree is dirty too (a refresh cleans parents first), and its version
    // has moved on since it was last read (a read refreshes): nothing below needs telling
    // again. A new transform is dirty at version 0, which a holder may take as seen unread.
    if (dirty_ && version_ != 0)
        return;
    ++version_;
    dirty_ = true;
    GameObject* go = gameObject();
    if (go == nullptr)
        return;
    for (const auto& child : go->children_)
        child->transform_->MarkDirty();
}

void Transform::Refresh() const {
    if (!dirty_)
        return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (Transform* p = parent()) {
        localToWorld_ = p->localToWorldMatrix() * local;
        worldRotation_ = p->rotation() * localRotation_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalising here keeps rounding errors from building up when rotations are applied
    // repeatedly.
    localRotation_ = q.normalized();
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::position() const {
    Refresh();
    return localToWorld_.MultiplyPoint3x4(Vector3::zero);
}

Quaternion Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    if (p == nullptr)
        return localScale_;
    Vector3 s = p->lossyScale();
    return Vector3(s.x * localScale_.x, s.y * localScale_.y, s.z * localScale_.z);
}

void Transform::SetPosition(const Vector3& p) {
    if (Transform* parentT = parent())
        localPosition_ = parentT->InverseTransformPoint(p);
    else
        localPosition_ = p;
    MarkDirty();
}

void Transform::SetRotation(const Quaternion& q) {
    if (Transform* parentT = parent())
        localRotation_ = (Quaternion::Inverse(parentT->rotation()) * q).normalized();
    else
        localRotation_ = q.normalized();
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // The order is free, since an object's own rotation does not affect its world position.
    SetRotation(q);
    SetPosition(p);
}

Vector3 Transform::forward() const {
    return rotation() * Vector3::forward;
}
Vector3 Transform::right() const {
    return rotation() * Vector3::right;
}
Vector3 Transform::up() const {
    return rotation() * Vector3::up;
}

void Transform::SetForward(const Vector3& direction) {
    SetRotation(Quaternion::LookRotation(direction, Vector3::up));
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    Refresh();
    return localToWorld_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return localToWorldMatrix().inverse();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return localToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return localToWorldMatrix().MultiplyVector(v);
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own
    // axes.
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    // Swings the offset from the pivot, then turns the object by the same rotation. With the pivot
    // at the origin, 180 degrees about y takes (1, 0, 0) to (-1, 0, 0).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    if (dir.sqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
    GameObject* go = gameObject();
    return go != nullptr && go->parent_ != nullptr ? go->parent_->transform_ : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (newParent == parent())
        return;
    if (newParent != nullptr && (newParent == this || newParent->IsChildOf(*this))) {
        Log::Error("Cannot parent '" + go->name() + "' under its own descendant '" +
                   newParent->gameObject()->name() + "'");
        return;
    }
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    std::unique_ptr<GameObject> owned;
    if (go->parent_ != nullptr) {
        auto& siblings = go->parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [go](const auto& c) { return c.get() == go; });
        owned = std::move(*it);
        siblings.erase(it);
        GameObject::HierarchyChanged();
    } else if (go->scene_ != nullptr) {
        owned = go->scene_->TakeRoot(go);
    }
    if (!owned)
        return;

    GameObject* newParentGo = newParent != nullptr ? newParent->gameObject() : nullptr;
    go->parent_ = newParentGo;
    if (newParentGo != nullptr) {
        newParentGo->children_.push_back(std::move(owned));
        GameObject::HierarchyChanged();
        go->SetSceneRecursive(newParentGo->scene_);
    } else {
        Scene* target = go->scene_ != nullptr ? go->scene_ : &Runtime::Current().activeScene();
        target->AddRoot(std::move(owned));
    }
    if (worldPositionStays) {
        if (newParent != nullptr) {
            localPosition_ = newParent->InverseTransformPoint(worldPos);
            localRotation_ = (Quaternion::Inverse(newParent->rotation()) * worldRot).normalized();
            Vector3 ps = newParent->lossyScale();
            auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
            localScale_ = Vector3(safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                                  safeDiv(worldScale.z, ps.z));
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    MarkDirty();
    go->ParentChanged();
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->children_.size());
}

Transform* Transform::GetChild(int index) const {
    const auto& children = gameObject()->children_;
    if (index < 0 || index >= static_cast<int>(children.size()))
        return nullptr;
    return children[index]->transform_;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        for (const auto& child : current->gameObject()->children_) {
            if (child->name() == part) {
                next = child->transform_;
                break;
            }
        }
        if (next == nullptr)
            return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent())
        t = p;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent())
        if (t == &ancestor)
            return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    const auto& siblings = go->parent_ != nullptr ? go->parent_->children_ : go->scene_->roots();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == go)
            return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    if (go->parent_ == nullptr)
        return;
    auto& siblings = go->parent_->children_;
    int current = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    auto owned = std::move(siblings[current]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(owned));
    GameObject::HierarchyChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

void Transform::DetachChildren() {
    while (childCount() > 0)
        GetChild(childCount() - 1)->SetParent(nullptr, true);
}

}  // namespace engine
