/*
 * Registers a renderer with the RenderSystem while it is enabled and manages its material list.
 * The list holds references that may point at shared materials, while instances_ owns the private
 * copies. Asking for a private material swaps the copy into the list, so later draws and calls
 * find it there.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Registration.h"
#include "engine/render/RenderSystem.h"

namespace engine {

HS_DEFINE(Renderer, "Renderer") {
    c.Field("materials", &Renderer::materials_)
        .Field("castShadows", &Renderer::castShadows_)
        .Field("sortingLayerName", &Renderer::sortingLayerName_)
        .Field("sortingOrder", &Renderer::sortingOrder_);
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

// Earlier private copies stay in instances_, so pointers already handed out by material() remain
// valid until OnDestroy.
void Renderer::SetSharedMaterials(std::vector<Ref<Material>> materials) {
    materials_ = std::move(materials);
}

Material* Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front().get();
}

void Renderer::SetSharedMaterial(Material* material) {
    if (materials_.empty()) {
        materials_.emplace_back(material);
    } else {
        materials_.front() = material;
    }
}

Material* Renderer::Own(Material* source) {
    if (source == nullptr)
        return nullptr;
    // A material already owned here is returned as is, so repeated calls don't copy a copy.
    for (const auto& own : instances_) {
        if (own.get() == source)
            return source;
    }
    auto copy = std::make_unique<Material>(*source);
    copy->SetName(source->name() + " (Instance)");
    instances_.push_back(std::move(copy));
    return instances_.back().get();
}

Material* Renderer::material() {
    if (materials_.empty())
        return nullptr;
    Material* own = Own(materials_.front().get());
    materials_.front() = own;
    return own;
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    out.reserve(materials_.size());
    // Each slot is resolved separately: a shared material listed twice, {A, A}, ends up as two
    // independent copies.
    for (auto& entry : materials_) {
        entry = Own(entry.get());
        out.push_back(entry.get());
    }
    return out;
}

void Renderer::OnEnable() {
    RenderSystem::Get().Add(this);
}

void Renderer::OnDisable() {
    // Find, unlike Get, doesn't add a render system just to leave it.
    if (auto* system = RenderSystem::Find())
        system->Remove(this);
}

void Renderer::OnDestroy() {
    instances_.clear();
}

// Expects materials_ to hold the source's entries already; those matching none of its private
// copies stay shared.
void Renderer::CopyFrom(const Component& source) {
    const auto& from = static_cast<const Renderer&>(source);
    for (auto& entry : materials_) {
        for (const auto& own : from.instances_) {
            if (entry.get() != own.get())
                continue;
            instances_.push_back(std::make_unique<Material>(*own));
            entry = instances_.back().get();
            break;
        }
    }
}

}  // namespace engine
