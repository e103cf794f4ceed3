/*
 * Pins down how a Material resolves its properties, copies itself and refuses unknown shaders, and
 * how renderers and mesh filters make private copies of shared assets. A float read takes the
 * material's own value first, then the shader's default, then zero. The Material tests work on
 * bare objects, while the Renderer tests declare a Runtime before anything else, so it is
 * destroyed after the materials and meshes declared below it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"

using namespace engine;

TEST(Material, PropertiesFallBackToTheShaderDefaults) {
    Material fill("Outline/Fill");
    EXPECT_EQ(fill.renderQueue(), Shader::kQueueOutlineFill);
    EXPECT_FLOAT_EQ(fill.GetFloat("_OutlineWidth"), 2.0f);
    EXPECT_FLOAT_EQ(fill.GetFloat("_ZTest"), 4.0f);
    EXPECT_EQ(fill.GetColor("_OutlineColor"), Color::white);
    EXPECT_TRUE(fill.HasProperty("_OutlineColor"));
    EXPECT_FALSE(fill.HasProperty("_Glossiness"));
    // An undeclared property that was not set reads as 0 instead of failing, so HasProperty is
    // what tells it from a real 0.
    EXPECT_FLOAT_EQ(fill.GetFloat("_Glossiness"), 0.0f);

    fill.SetFloat("_ZTest", 8);
    fill.SetColor("_OutlineColor", Color(255, 155, 0, 1));
    fill.SetInt("_Stencil", 3);
    EXPECT_EQ(fill.GetInt("_ZTest"), 8);
    EXPECT_EQ(fill.GetColor("_OutlineColor"), Color(255, 155, 0, 1)) << "colours are not clamped";
    EXPECT_TRUE(fill.HasProperty("_Stencil"));

    fill.SetRenderQueue(2450);
    EXPECT_EQ(fill.renderQueue(), 2450);
    // -1 clears the override instead of being stored, so the shader's own queue shows through
    // again.
    fill.SetRenderQueue(-1);
    EXPECT_EQ(fill.renderQueue(), Shader::kQueueOutlineFill);
}

TEST(Material, CopiesAreSeparateAndShadersAreChecked) {
    Material source("Transparent");
    source.SetName("Glass");
    source.SetColor(Color(0, 0, 1, 0.5f));
    Material copy(source);
    EXPECT_EQ(copy.name(), "Glass");
    EXPECT_EQ(copy.shaderName(), "Transparent");
    EXPECT_NE(copy.instanceId(), source.instanceId());
    copy.SetColor(Color::red);
    EXPECT_EQ(source.color(), Color(0, 0, 1, 0.5f));

    // Catching by hand lets the message be compared, and ADD_FAILURE covers the case where nothing
    // is thrown.
    try {
        source.SetShader("Legacy/Bumped");
        ADD_FAILURE() << "unknown shader accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "material 'Glass': unknown shader 'Legacy/Bumped'");
    }
    EXPECT_EQ(source.shaderName(), "Transparent");
}

TEST(Material, FileFieldsSetShaderAndPropertiesAndRejectUnknownShaders) {
    Material m;
    const ClassInfo& info = ClassOf<Material>();
    ASSERT_TRUE(info.registered());
    info.FindField("shader")->assign(&m, Value("Outline/Mask"));
    // The field takes an array of maps, each holding one property's name and value.
    Value floats(Value::Array{Value::MakeMap({{"name", Value("_ZTest")}, {"value", Value(8)}})});
    info.FindField("floats")->assign(&m, floats);
    EXPECT_EQ(m.shaderName(), "Outline/Mask");
    EXPECT_FLOAT_EQ(m.GetFloat("_ZTest"), 8.0f);
    // This path throws runtime_error without the material's name, where SetShader throws
    // invalid_argument. Neither type derives from the other, so a handler for one misses the
    // other.
    try {
        info.FindField("shader")->assign(&m, Value("Nope"));
        ADD_FAILURE() << "unknown shader accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unknown shader 'Nope'");
    }
    EXPECT_EQ(m.shaderName(), "Outline/Mask");
}

// Ids and names reach the same values, whichever way a value was set or loaded.
TEST(Material, PropertyIdsReachTheSameValuesAsNames) {
    // An id belongs to the name, not to a shader or material, so one id can serve several
    // materials.
    const int width = Material::PropertyToID("_OutlineWidth");
    const int colour = Material::PropertyToID("_OutlineColor");
    EXPECT_EQ(Material::PropertyToID(std::string("_OutlineWidth")), width);
    EXPECT_NE(width, colour);
    EXPECT_GE(Material::PropertyToID("_ANameNoShaderDeclares"), 0);

    Material fill("Outline/Fill");
    EXPECT_FLOAT_EQ(fill.GetFloat(width), 2.0f) << "the shader's default";
    EXPECT_FLOAT_EQ(fill.GetFloat(Material::PropertyToID("_Glossiness")), 0.0f);
    EXPECT_EQ(fill.GetColor(colour), Color::white);

    fill.SetFloat(width, 3.5f);
    fill.SetColor(colour, Color(255, 155, 0, 1));
    EXPECT_FLOAT_EQ(fill.GetFloat("_OutlineWidth"), 3.5f);
    EXPECT_EQ(fill.GetColor("_OutlineColor"), Color(255, 155, 0, 1));
    fill.SetFloat("_OutlineWidth", 1.0f);
    EXPECT_FLOAT_EQ(fill.GetFloat(width), 1.0f) << "set by name, read by id";
    // The write by id and the later one by name land in the same entry, and the colour is not
    // counted in this list.
    EXPECT_EQ(fill.floats().size(), 1u) << "one entry per property";

    Material loaded;
    Value floats(Value::Array{Value::MakeMap({{"name", Value("_ZTest")}, {"value", Value(8)}})});
    ClassOf<Material>().FindField("floats")->assign(&loaded, floats);
    const int zTest = Material::PropertyToID("_ZTest");
    EXPECT_FLOAT_EQ(loaded.GetFloat(zTest), 8.0f) << "loaded from a file";
    Material copy(loaded);
    copy.SetFloat(zTest, 4.0f);
    EXPECT_FLOAT_EQ(copy.GetFloat("_ZTest"), 4.0f);
    EXPECT_FLOAT_EQ(loaded.GetFloat(zTest), 8.0f) << "the copy's entries are its own";
}

TEST(Renderer, InstanceMaterialsAreMadeOnceAndLeaveTheSharedOnesAlone) {
    Runtime rt;
    auto mesh = PrimitiveMesh::Box();
    Material wood, mask("Outline/Mask");
    wood.SetName("Wood");
    GameObject* chair = GameObject::Create("Chair");
    chair->AddComponent<MeshFilter>()->SetSharedMesh(mesh.get());
    auto* renderer = chair->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials({&wood, &mask});

    // The first call copies wood into slot 0 and hands out that copy; slot 1 keeps the shared mask
    // until materials() is called.
    Material* own = renderer->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &wood);
    EXPECT_EQ(own->name(), "Wood (Instance)");
    EXPECT_EQ(renderer->material(), own) << "the copy is made once";
    own->SetColor(Color::red);
    EXPECT_EQ(wood.color(), Color::white);
    EXPECT_EQ(renderer->sharedMaterials()[1].get(), &mask);

    // Slot 0 already holds its own copy and must come back as it is, not as a copy of a copy; the
    // mask is copied now.
    auto all = renderer->materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], own);
    EXPECT_EQ(all[1]->name(), "Material (Instance)");
    EXPECT_NE(all[1], &mask);

    // The copies die with their renderer.
    Ref<Material> handle(own);
    // The Ref turns false once its object is destroyed, which the raw pointer could not show.
    Object::DestroyImmediate(chair);
    EXPECT_FALSE(handle);
}

TEST(Renderer, CopiesOfAnObjectOwnCopiesOfItsOwnMaterialsAndMesh) {
    Runtime rt;
    auto box = PrimitiveMesh::Box();
    Material wood, shared;
    GameObject* chair = GameObject::Create("Chair");
    auto* filter = chair->AddComponent<MeshFilter>();
    filter->SetSharedMesh(box.get());
    auto* renderer = chair->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials({&wood, &shared});
    renderer->material()->SetColor(Color::red);
    // Three indices mark the private mesh, so the count at the end shows that the edit was carried
    // over.
    filter->mesh()->SetTriangles({0, 1, 2});

    GameObject* copy = Object::Instantiate(chair);
    // The original is destroyed before the checks: a material or mesh that still belonged to it
    // would die here and not be found below.
    Object::DestroyImmediate(chair);
    auto* copied = copy->GetComponent<MeshRenderer>();
    ASSERT_TRUE(copied->sharedMaterials()[0]);
    EXPECT_EQ(copied->sharedMaterials()[0]->color(), Color::red);
    EXPECT_EQ(copied->sharedMaterials()[1].get(), &shared) << "shared materials stay shared";
    Mesh* mesh = copy->GetComponent<MeshFilter>()->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(mesh, box.get());
    EXPECT_EQ(mesh->triangles().size(), 3u);
}
