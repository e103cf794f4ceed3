/*
 * Exercises outline components on furniture built from one shared kit mesh. A component gathers
 * renderers when it wakes, writes smoothed normals into UV channel 3 of their meshes and appends
 * its own materials, so the tests build the drawn objects first and add the component last. The
 * mesh tests read channel 3 back, and the material tests read the shared material lists. The pulse
 * tests step the world in fixed frames and sample the width that reaches the fill material. Timing
 * is counted in frames of 0.02 s, so a changed frame length would change their expected counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/destruction/IgnoreOutline.h"
#include "tests/game/destruction/FurnitureScene.h"

using hs_test::FurnitureWorld;

namespace {

// An object drawn with the kit's box, with `children` drawn children, built into the scene.
engine::GameObject* Drawn(FurnitureWorld& w, engine::Scene& scene, const char* name,
                          int children = 0) {
    // The children are parented to the new object and use the same kit mesh and paint. Call this
    // before adding an outline, because the outline looks for renderers when it is added.
    engine::GameObject* go = engine::GameObject::CreateIn(scene, name);
    w.kit.Draw(go);
    for (int i = 0; i < children; ++i) {
        w.kit.Draw(engine::GameObject::CreateIn(
            scene, name + std::string(" piece ") + std::to_string(i), go->transform()));
    }
    return go;
}

std::vector<engine::Vector3> Channel3(const engine::Mesh& mesh) {
    std::vector<engine::Vector3> out;
    mesh.GetUVs(3, out);
    return out;
}

// Compares by address, so another instance made from the same shader or with the same name does
// not count as a match.
bool HasMaterial(const engine::Renderer& r, const engine::Material* m) {
    for (const auto& entry : r.sharedMaterials()) {
        if (entry.get() == m) {
            return true;
        }
    }
    return false;
}

// At each of the 8 corners, the three vertices of the three faces share the corner's diagonal.
TEST(MyOutlineTest, CubeCornersGetTheSumOfTheirThreeFaces) {
    const auto box = engine::PrimitiveMesh::Box();
    // Six faces with four vertices each give 24, so each of the 8 corner positions occurs three
    // times with three different normals.
    ASSERT_EQ(box->vertexCount(), 24);
    const std::vector<engine::Vector3> smooth = MyOutline::SmoothNormals(*box);
    ASSERT_EQ(smooth.size(), 24u);
    // The three face normals at a corner add up to (±1, ±1, ±1), whose length is the square root
    // of 3, so each component of the unit diagonal is about 0.577. The signs come from the vertex
    // position, which works because the box is centred on the origin.
    const float k = 1.0f / std::sqrt(3.0f);
    for (size_t i = 0; i < smooth.size(); ++i) {
        const engine::Vector3& v = box->vertices()[i];
        const engine::Vector3 corner{std::copysign(k, v.x), std::copysign(k, v.y),
                                     std::copysign(k, v.z)};
        EXPECT_TRUE(smooth[i] == corner) << i << ": " << smooth[i];
    }
}

TEST(MyOutlineTest, LoneVerticesKeepTheirNormalAndOpposedOnesCancel) {
    engine::Mesh mesh;
    // Vertices 1 and 2 share a position while 0 and 3 stand alone. The first normal has length 2
    // on purpose: a lone vertex that was normalised anyway would come back as (0, 0, 1).
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.SetNormals({{0, 0, 2}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}});
    const auto smooth = MyOutline::SmoothNormals(mesh);
    EXPECT_TRUE(smooth[0] == engine::Vector3(0, 0, 2)) << "a lone vertex is left as it is";
    // (0, 1, 0) plus (0, -1, 0) is zero, which has no direction. The result must stay a plain zero
    // vector and not turn into NaN through a division by its length.
    EXPECT_TRUE(smooth[1] == engine::Vector3::zero);
    EXPECT_TRUE(smooth[2] == engine::Vector3::zero);
    EXPECT_TRUE(smooth[3] == engine::Vector3(1, 0, 0));
}

// Each outline writes the shared mesh itself; all IgnoreOutlines of a run write it once.
TEST(MyOutlineTest, SharedMeshIsWrittenPerOutlineButOncePerRunForIgnoreOutlines) {
    FurnitureWorld w;
    w.Open({});
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    const auto expected = MyOutline::SmoothNormals(*w.kit.mesh);
    // One entry per box vertex, with a value no unit normal can have, so finding it later proves
    // that the channel was not written in between.
    const std::vector<engine::Vector3> garbage(24, engine::Vector3(9, 9, 9));

    Drawn(w, scene, "First")->AddComponent<MyOutline>();
    EXPECT_EQ(w.kit.mesh->uvDimension(3), 3);
    EXPECT_EQ(Channel3(*w.kit.mesh), expected);
    // Spoiling the channel between the two outlines shows that the second one writes again and
    // does not rely on the first one's work.
    w.kit.mesh->SetUVs(3, garbage);
    Drawn(w, scene, "Second")->AddComponent<MyOutline>();
    EXPECT_EQ(Channel3(*w.kit.mesh), expected);

    // The mesh has already been handled by two MyOutlines, yet the first IgnoreOutline still
    // writes it. The record that stops the second IgnoreOutline is therefore not filled by
    // MyOutline.
    w.kit.mesh->SetUVs(3, garbage);
    Drawn(w, scene, "Ignored")->AddComponent<IgnoreOutline>();
    EXPECT_EQ(Channel3(*w.kit.mesh), expected);
    w.kit.mesh->SetUVs(3, garbage);
    Drawn(w, scene, "Ignored too")->AddComponent<IgnoreOutline>();
    EXPECT_EQ(Channel3(*w.kit.mesh), garbage);
}

TEST(MyOutlineTest, BakedNormalsAreUsedWhenTheyFit) {
    FurnitureWorld w;
    w.Open({});
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    const std::vector<engine::Vector3> baked(24, engine::Vector3(0, 1, 0));
    // Keys and values are parallel lists: the mesh at index 0 here belongs to the normals at index
    // 0 of the values.
    const engine::Value key = engine::Value(engine::Value::Array{hs_test::RefTo(w.kit.mesh.get())});
    // Builds a value list with a single entry, a map whose "data" holds one [x, y, z] array per
    // normal.
    auto bake = [&](const std::vector<engine::Vector3>& normals) {
        engine::Value::Array data;
        for (const auto& n : normals) {
            data.push_back(engine::Value(engine::Value::Array{n.x, n.y, n.z}));
        }
        return engine::Value(
            engine::Value::Array{engine::Value::MakeMap({{"data", engine::Value(data)}})});
    };
    // Outlines take their fields from the scene before they wake.
    auto outlined = [&](const char* name, const engine::Value& values) {
        // Without the hold, AddComponent would wake the outline at once, before the three fields
        // below are set, and the baked data would be ignored.
        engine::Runtime::LifecycleHold hold(w.world.rt);
        engine::GameObject* go = Drawn(w, scene, name);
        auto* outline = go->AddComponent<MyOutline>();
        hs_test::SetField(outline, "precomputeOutline", true);
        hs_test::SetField(outline, "bakeKeys", key);
        hs_test::SetField(outline, "bakeValues", values);
        return go;
    };
    // 24 normals for 24 vertices fit. They all point straight up, unlike the computed corner
    // diagonals, so the check can tell which source was used.
    w.world.rt.Awaken(outlined("Baked", bake(baked)));
    EXPECT_EQ(Channel3(*w.kit.mesh), baked);
    // Values that no longer fit the mesh are computed again.
    w.world.rt.Awaken(outlined("Stale", bake({{0, 1, 0}})));
    EXPECT_EQ(Channel3(*w.kit.mesh), MyOutline::SmoothNormals(*w.kit.mesh));
}

TEST(MyOutlineTest, BakeRecordsEachMeshOnce) {
    FurnitureWorld w;
    w.Open({});
    // Three drawn objects share one mesh, so a bake that recorded per renderer would give three
    // keys instead of one.
    engine::GameObject* go = Drawn(w, engine::SceneManager::GetActiveScene(), "Sofa", 2);
    auto* outline = go->AddComponent<MyOutline>();
    outline->Bake();
    ASSERT_EQ(outline->bakeKeys.size(), 1u);
    EXPECT_EQ(outline->bakeKeys[0].get(), w.kit.mesh.get());
    EXPECT_EQ(outline->bakeValues[0].data, MyOutline::SmoothNormals(*w.kit.mesh));
}

TEST(MyOutlineTest, RenderersGetTheirOwnMaskAndFillButParticlesDoNot) {
    FurnitureWorld w;
    w.Open({});
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    engine::GameObject* go = Drawn(w, scene, "Lamp", 1);
    engine::GameObject* sparks = engine::GameObject::CreateIn(scene, "Sparks", go->transform());
    sparks->AddComponent<engine::ParticleSystem>();
    // The sparks get a real renderer as well, so it is the particle system beside it that keeps
    // the outline away, not the lack of something to draw.
    auto* sparkRenderer = w.kit.Draw(sparks);
    auto* outline = go->AddComponent<MyOutline>();
    ASSERT_NE(outline->MaskMaterial(), nullptr);
    ASSERT_NE(outline->FillMaterial(), nullptr);
    EXPECT_EQ(outline->MaskMaterial()->name(), "OutlineMask (Instance)");
    EXPECT_EQ(outline->FillMaterial()->name(), "OutlineFill (Instance)");
    EXPECT_EQ(outline->MaskMaterial()->shaderName(), "Outline/Mask");
    EXPECT_EQ(outline->FillMaterial()->shaderName(), "Outline/Fill");
    auto* own = go->GetComponent<engine::Renderer>();
    // The original paint stays in slot 0, and the mask comes before the fill: 1 + 2 = 3 entries.
    ASSERT_EQ(own->sharedMaterials().size(), 3u);
    EXPECT_EQ(own->sharedMaterials()[0].get(), w.kit.paint.get());
    EXPECT_EQ(own->sharedMaterials()[1].get(), outline->MaskMaterial());
    EXPECT_EQ(own->sharedMaterials()[2].get(), outline->FillMaterial());
    EXPECT_EQ(sparkRenderer->sharedMaterials().size(), 1u);

    auto* ignore = Drawn(w, scene, "Wall", 0);
    engine::GameObject* dust = engine::GameObject::CreateIn(scene, "Dust", ignore->transform());
    dust->AddComponent<engine::ParticleSystem>();
    auto* dustRenderer = w.kit.Draw(dust);
    auto* ignored = ignore->AddComponent<IgnoreOutline>();
    // IgnoreOutline differs in two ways: it does reach particle renderers, and it adds a mask but
    // no fill, which gives 1 + 1 = 2 entries on the wall.
    EXPECT_TRUE(HasMaterial(*dustRenderer, ignored->MaskMaterial()));
    EXPECT_EQ(ignore->GetComponent<engine::Renderer>()->sharedMaterials().size(), 2u);
}

class OutlinePulseTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.Open({});
        go = Drawn(w, engine::SceneManager::GetActiveScene(), "Sofa");
        outline = go->AddComponent<MyOutline>();
        // One frame has to pass before the tests start, because the colour, depth test and width
        // are read from the materials after it.
        w.Step();
    }
    // The widths the fill material is sent over `frames` frames, repeats left out.
    std::vector<float> Widths(int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            w.Step();
            const float width = outline->FillMaterial()->GetFloat("_OutlineWidth");
            // A width is compared with the last one kept, not with the whole list, so 0.8 on the
            // way up and 0.8 on the way down both stay in the result.
            if (out.empty() || std::fabs(out.back() - width) > 1e-4f) {
                out.push_back(width);
            }
        }
        return out;
    }
    FurnitureWorld w;
    engine::GameObject* go = nullptr;
    MyOutline* outline = nullptr;
};

TEST_F(OutlinePulseTest, FirstFrameSendsTheGlowColourThroughWalls) {
    const engine::Color expected{255.0f, 155.0f, 0.0f, 1.0f};
    EXPECT_TRUE(outline->outlineColor == expected);
    EXPECT_TRUE(outline->FillMaterial()->GetColor("_OutlineColor") == expected);
    EXPECT_EQ(outline->MaskMaterial()->GetFloat("_ZTest"), 8.0f);
    EXPECT_EQ(outline->FillMaterial()->GetFloat("_ZTest"), 8.0f);
    EXPECT_EQ(outline->FillMaterial()->GetFloat("_OutlineWidth"), 0.0f) << "off: no width";
}

// Up from 0 in steps of 0.4 to 5.2, down to 0.8, up again.
TEST_F(OutlinePulseTest, PulseRunsBetweenPointEightAndFivePointTwo) {
    outline->SetActiveOutline(true);
    // One change every three frames makes 30 changes in 90 frames, and the starting 0 brings the
    // list to 31 widths.
    const std::vector<float> widths = Widths(3 * 30);
    std::vector<float> expected;
    // Step 13 is the peak, 13 * 0.4 = 5.2. The next loop starts at 12 because the peak is seen
    // once, and it ends at 2, or 0.8, so the pulse never returns to 0. The last loop starts at 3
    // for the same reason.
    for (int i = 0; i <= 13; ++i) {
        expected.push_back(0.4f * i);
    }
    for (int i = 12; i >= 2; --i) {
        expected.push_back(0.4f * i);
    }
    for (int i = 3; i <= 7; ++i) {
        expected.push_back(0.4f * i);
    }
    ASSERT_GE(widths.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(widths[i], expected[i], 1e-4f) << "step " << i;
    }
    // A step every 0.04 s plus up to one physics step: three 0.02 s frames apart here.
    EXPECT_EQ(widths.size(), 31u);
}

TEST_F(OutlinePulseTest, SwitchingOnAgainRestartsFromZero) {
    outline->SetActiveOutline(true);
    Widths(3 * 5);
    ASSERT_GT(outline->outlineWidth, 1.0f);
    outline->SetActiveOutline(true);
    // Seven frames leave room for two changes after the restart. A pulse that carried on from its
    // old width would show more than 1.0 in the first entry.
    const std::vector<float> widths = Widths(7);
    ASSERT_GE(widths.size(), 3u);
    EXPECT_NEAR(widths[0], 0.0f, 1e-4f);
    EXPECT_NEAR(widths[1], 0.4f, 1e-4f);
    EXPECT_NEAR(widths[2], 0.8f, 1e-4f);
}

TEST_F(OutlinePulseTest, SwitchedOffTheWidthIsZeroFromTheNextStep) {
    outline->SetActiveOutline(true);
    Widths(3 * 4);
    ASSERT_GT(outline->FillMaterial()->GetFloat("_OutlineWidth"), 0.0f);
    outline->SetActiveOutline(false);
    w.Step();
    EXPECT_EQ(outline->outlineWidth, 0.0f);
    EXPECT_EQ(outline->FillMaterial()->GetFloat("_OutlineWidth"), 0.0f);
    // Twenty frames would hold several pulse steps. A single entry means the width did not move
    // once.
    EXPECT_EQ(Widths(20), std::vector<float>{0.0f}) << "and stays there";
}

TEST_F(OutlinePulseTest, RefreshDropsRenderersThatLeftAboutATenthOfASecondLater) {
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    std::vector<engine::Renderer*> pieces;
    for (int i = 0; i < 4; ++i) {
        pieces.push_back(w.kit.Draw(
            engine::GameObject::CreateIn(scene, "piece " + std::to_string(i), go->transform())));
    }
    // A fresh outline over the pieces.
    engine::Object::DestroyImmediate(outline);
    outline = go->AddComponent<MyOutline>();
    // Two pieces leave by losing their parent and one by being switched off, while the fourth
    // stays as the control.
    pieces[0]->transform()->SetParent(nullptr);
    pieces[1]->transform()->SetParent(nullptr);
    pieces[2]->gameObject()->SetActive(false);
    outline->Refresh();
    // Four frames are 0.08 s, short of the tenth of a second. The two further frames below bring
    // it to 0.12 s.
    w.Step(4);
    for (engine::Renderer* r : pieces) {
        EXPECT_TRUE(HasMaterial(*r, outline->FillMaterial())) << "not yet";
    }
    w.Step(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(HasMaterial(*pieces[i], outline->MaskMaterial())) << i;
        EXPECT_FALSE(HasMaterial(*pieces[i], outline->FillMaterial())) << i;
        EXPECT_EQ(pieces[i]->sharedMaterials().size(), 1u) << i;
    }
    EXPECT_TRUE(HasMaterial(*pieces[3], outline->MaskMaterial()));
    EXPECT_TRUE(HasMaterial(*go->GetComponent<engine::Renderer>(), outline->FillMaterial()));
}

TEST_F(OutlinePulseTest, RefreshOfSwitchedOffFurnitureKeepsEverything) {
    engine::Renderer* own = go->GetComponent<engine::Renderer>();
    outline->Refresh();
    // The refresh is still pending when the object goes inactive, and six frames outlast its
    // delay. Its own renderer is now inactive too, but that must not be taken for a piece that
    // left, or the sofa would come back without an outline.
    go->SetActive(false);
    w.Step(6);
    go->SetActive(true);
    outline->Refresh();
    w.Step(6);
    EXPECT_TRUE(HasMaterial(*own, outline->MaskMaterial()));
    EXPECT_TRUE(HasMaterial(*own, outline->FillMaterial()));
}

TEST_F(OutlinePulseTest, DestroyedOutlineDeletesItsMaterials) {
    engine::Renderer* own = go->GetComponent<engine::Renderer>();
    engine::Object::Destroy(outline);
    w.Step();
    // The slots themselves remain on the renderer. What changes is that the references in slots 1
    // and 2 no longer point to a live material.
    ASSERT_EQ(own->sharedMaterials().size(), 3u);
    EXPECT_FALSE(own->sharedMaterials()[1]);
    EXPECT_FALSE(own->sharedMaterials()[2]);
    EXPECT_EQ(w.world.log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
