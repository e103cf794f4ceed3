/*
 * Checks that UI assets and controls work when loaded from files through the asset database. Each
 * test gets its own temporary folder holding a tiny picture, a real font and a broken picture, and
 * the database is pointed at it. One test builds a scene from JSON and taps its button; the other
 * checks the errors for unreadable files.
 */
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class UiAssets : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder, so two tests never share files.
        root = fs::path(::testing::TempDir()) /
               ("hs_ui_assets_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(root / "ui");
        fs::create_directories(root / "fonts");
        const uint8_t white[] = {255, 255, 255, 255};
        // One opaque white RGBA pixel, with a row stride of 4 bytes.
        ASSERT_NE(stbi_write_png((root / "ui/dot.png").c_str(), 1, 1, 4, white, 4), 0);
        fs::copy_file(Font::kDefaultBoldPath, root / "fonts/Title.ttf");
        std::ofstream(root / "ui/broken.png") << "not a picture";
        RenderSystem::Get().UseHeadless(1080, 1920);
        db = &AssetDatabase::Current();
        db->SetRoot(root);
    }
    void TearDown() override { fs::remove_all(root); }

    Runtime rt;
    fs::path root;
    AssetDatabase* db = nullptr;
};

TEST_F(UiAssets, ScenesBuildControlsThatWork) {
    // The button's click refers to "bar", which is defined further down, so a reference must work
    // ahead of its target's definition.
    std::ofstream(root / "hud.json") << R"({"objects": [
        {"id": "canvas", "name": "UI Canvas", "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "fields": {"_referenceResolution": [540, 960]}}],
         "children": [
            {"id": "retry", "components": [
                {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [0, 0],
                    "_anchoredPosition": [270, 480], "_sizeDelta": [150, 60]}},
                {"type": "UiImage", "fields": {"_sprite": {"asset": "ui/dot.png"}, "_color": "#ff0000"}},
                {"type": "Button", "fields": {"_onClick": [
                    {"target": {"ref": "bar", "component": "Slider"}, "method": "SetValue", "argument": 0.5}]}}]},
            {"id": "label", "components": [
                {"type": "RectTransform", "fields": {"_sizeDelta": [400, 100]}},
                {"type": "Text", "fields": {"_text": "Retry", "_font": {"asset": "fonts/Title.ttf"},
                    "_fontSize": 30, "_alignment": 4, "_raycastTarget": false}}]},
            {"id": "bar", "components": [{"type": "RectTransform"}, {"type": "Slider"}]}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})";
    {
        // The hold covers the build alone. It ends before the loop below awakens the finished
        // trees from their roots.
        Runtime::LifecycleHold hold(rt);
        db->BuildScene("hud.json", SceneManager::GetActiveScene());
    }
    for (GameObject* g : SceneManager::GetActiveScene().GetRootGameObjects())
        rt.Awaken(g);
    auto& pointer = rt.GetOrAdd<InputSystem>().Use<ScriptedPointer>();
    // The canvas scale is 1080 / 540 = 2, which takes the button's anchored position (270, 480) to
    // (540, 960) on screen.
    pointer.Tap(0, {540, 960});  // the reference is half the screen: the button is at its centre
    rt.StepFrames(2);
    GameObject* canvas = GameObject::Find("UI Canvas");
    ASSERT_NE(canvas, nullptr);
    auto* slider = canvas->GetComponentInChildren<Slider>();
    // The slider gets 0.5 only if the tap reaches the button and its click calls SetValue with the
    // argument stored in the scene.
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    auto* image = canvas->GetComponentInChildren<UiImage>();
    // Loading the path again must give the very object the scene uses, not a second copy.
    EXPECT_EQ(image->sprite(), db->Load<Sprite>("ui/dot.png"));
    EXPECT_EQ(image->color(), Color::red);
    auto* text = canvas->GetComponentInChildren<Text>();
    EXPECT_EQ(text->font(), db->Load<Font>("fonts/Title.ttf"));
    EXPECT_EQ(text->font()->name(), "Title");
    // The file stores the number 4: row 1, column 1 of the anchors.
    EXPECT_EQ(text->alignment(), TextAnchor::MiddleCenter);
}

TEST_F(UiAssets, BrokenPicturesAndFontsNameTheirFile) {
    std::ofstream(root / "fonts/broken.ttf") << "nope";
    struct Case {
        const char* path;
        const char* start;
    };
    for (const Case& c : {Case{"ui/broken.png", "ui/broken.png: cannot read image"},
                          Case{"fonts/broken.ttf", "fonts/broken.ttf: not a TrueType font"}}) {
        try {
            db->LoadObject(c.path);
            ADD_FAILURE() << c.path;
        } catch (const AssetError& e) {
            // rfind with position 0 matches only at the start, so this is a prefix test and the
            // message may carry more detail after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.start, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace engine
