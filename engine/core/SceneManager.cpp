/*
 * Static front for scene loading: the build list, loader and event live in function-local statics,
 * made on first use and shared by successive runtimes, while load and scene calls go to
 * Runtime::Current(), which throws if no runtime exists.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
std::vector<std::string>& BuildList() {
    static std::vector<std::string> list;
    return list;
}
}  // namespace

namespace detail {
SceneLoader& InstalledSceneLoader() {
    static SceneLoader loader;
    return loader;
}

// The active scene's pointer is good only until the next scene switch, which destroys that scene.
std::vector<Scene*> SearchScenes() {
    Runtime& rt = Runtime::Current();
    return {&rt.activeScene(), &rt.persistentScene()};
}
}  // namespace detail

void SceneManager::SetBuildList(std::vector<std::string> scenePaths) {
    BuildList() = std::move(scenePaths);
}

const std::vector<std::string>& SceneManager::buildList() {
    return BuildList();
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(BuildList().size());
}

void SceneManager::SetSceneLoader(SceneLoader loader) {
    detail::InstalledSceneLoader() = std::move(loader);
}

void SceneManager::LoadScene(int index) {
    Runtime::Current().RequestSceneLoad(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    return Runtime::Current().RequestSceneLoadAsync(index);
}

Scene& SceneManager::GetActiveScene() {
    return Runtime::Current().activeScene();
}

Scene& SceneManager::CreateScene(std::string name) {
    return Runtime::Current().CreateScene(std::move(name));
}

// The event outlives a Runtime, so handlers left on it also hear scenes of the next one.
Event<Scene&>& SceneManager::sceneLoaded() {
    static Event<Scene&> event;
    return event;
}

}  // namespace engine
