/*
 * Checks that a MeshRenderer reports the mesh held at that moment by the MeshFilter on its own
 * object. The renderer exists before the filter does, and the test then follows it as the filter
 * arrives, swaps its mesh, is destroyed, is replaced and is copied.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"

using namespace engine;

TEST(MeshRenderer, DrawsTheMeshOfTheFilterOnItsObjectAsFiltersComeAndGo) {
    Runtime rt;
    // Two equal boxes, told apart by address alone, which is what the checks compare.
    auto box = PrimitiveMesh::Box();
    auto other = PrimitiveMesh::Box();
    GameObject* chair = GameObject::Create("Chair");
    auto* renderer = chair->AddComponent<MeshRenderer>();
    EXPECT_EQ(renderer->mesh(), nullptr);

    auto* filter = chair->AddComponent<MeshFilter>();
    filter->SetSharedMesh(box.get());
    EXPECT_EQ(renderer->mesh(), box.get());
    filter->SetSharedMesh(other.get());
    EXPECT_EQ(renderer->mesh(), other.get());

    Object::DestroyImmediate(filter);
    EXPECT_EQ(renderer->mesh(), nullptr);
    chair->AddComponent<MeshFilter>()->SetSharedMesh(box.get());
    EXPECT_EQ(renderer->mesh(), box.get());

    // A copy draws its own filter's mesh, not the original's.
    GameObject* copy = Object::Instantiate(chair);
    copy->GetComponent<MeshFilter>()->SetSharedMesh(other.get());
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->mesh(), other.get());
    EXPECT_EQ(renderer->mesh(), box.get());
}
