/*
 * Queues load and unload requests and carries them out in request order when ProcessPending runs.
 * Unloading marks a scene and destroys its roots; the scene itself is freed only after its root
 * list is empty. A load clears what it replaces, adds the new scene and runs its builder, with
 * creationScene pointing new roots at it meanwhile. The operation completes last, so its callbacks
 * see the outcome.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

Scene::Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}
// Defined here because destroying the roots needs the full GameObject type.
Scene::~Scene() = default;

void AsyncOperation::OnCompleted(std::function<void()> fn) {
  if (!fn) return;
  if (done_) {
    fn();
    return;
  }
  completed_.push_back(std::move(fn));
}

void AsyncOperation::Complete() {
  // Set before the callbacks run, so one that adds another callback to this operation has it
  // called at once.
  done_ = true;
  auto fns = std::move(completed_);
  for (auto& f : fns) SafeCall("AsyncOperation", f);
}

SceneManager::SceneManager() {
  // Kept apart from scenes_, so name lookups, loadedScenes and Single loads pass it by.
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", true);
  persistent_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, Builder builder) {
  for (auto& [n, b] : builders_) {
    if (n == name) {
      b = std::move(builder);
      return;
    }
  }
  builders_.emplace_back(name, std::move(builder));
}

bool SceneManager::HasBuilder(const std::string& name) const {
  return std::any_of(builders_.begin(), builders_.end(), [&](auto& p) { return p.first == name; });
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({true, name, mode, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({false, name, LoadSceneMode::Additive, op});
  return op;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_) {
    // A scene on its way out is skipped, so its name can already be found for a replacement.
    if (s->loaded_ && !s->unloading_ && s->name_ == name) return s.get();
  }
  return nullptr;
}

Scene* SceneManager::creationScene() {
  // A scene under construction takes new roots even when another scene is active, as in an
  // additive load.
  if (building_) return building_;
  if (!active_) {
    auto loaded = loadedScenes();
    if (!loaded.empty()) {
      active_ = loaded.back();
    } else {
      // Objects made with nothing loaded go into an untitled scene, as at start-up.
      scenes_.push_back(std::make_unique<Scene>(""));
      scenes_.back()->loaded_ = true;
      active_ = scenes_.back().get();
    }
  }
  return active_;
}

void SceneManager::SetActiveScene(Scene* scene) {
  if (scene && scene->loaded_ && !scene->persistent_) active_ = scene;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) {
    if (s->loaded_ && !s->unloading_) out.push_back(s.get());
  }
  return out;
}

void SceneManager::Unload(Scene* scene) {
  // Null is accepted because ProcessPending passes on failed lookups; the unloading_ test keeps
  // roots from being destroyed twice.
  if (!scene || scene->persistent_ || scene->unloading_) return;
  scene->unloading_ = true;
  // Copy: Destroy removes roots from the list.
  std::vector<GameObject*> roots;
  for (auto& r : scene->roots_) roots.push_back(r.get());
  for (GameObject* r : roots) GameObject::Destroy(r);
  // Cleared now, since the scene may be freed soon and active_ does not own it.
  if (active_ == scene) active_ = nullptr;
}

void SceneManager::ProcessPending() {
  Engine* engine = Engine::Current();
  // Taken out first: requests made by builders or callbacks during this pass wait for the next
  // call.
  auto work = std::move(pending_);
  pending_.clear();
  for (auto& p : work) {
    if (!p.load) {
      Scene* s = GetSceneByName(p.name);
      if (!s) Log::Warning("[Scene] unload of a scene that is not loaded: '" + p.name + "'");
      Unload(s);
      // Sweep before FreeUnloaded, which keeps any scene that still has roots.
      if (engine) engine->Sweep();
      FreeUnloaded();
      if (!active_) {
        auto loaded = loadedScenes();
        if (!loaded.empty()) active_ = loaded.back();
      }
      p.op->Complete();
      continue;
    }
    // Looked up before anything is unloaded, so an unknown name leaves the current scenes as they
    // are.
    auto it = std::find_if(builders_.begin(), builders_.end(), [&](auto& b) { return b.first == p.name; });
    if (it == builders_.end()) {
      Log::Error("[Scene] no scene named '" + p.name + "' is registered");
      p.op->Complete();
      continue;
    }
    if (p.mode == LoadSceneMode::Single) {
      for (auto& s : scenes_) Unload(s.get());
    } else {
      Unload(GetSceneByName(p.name));  // loading a loaded name replaces it
    }
    if (engine) engine->Sweep();
    FreeUnloaded();
    scenes_.push_back(std::make_unique<Scene>(p.name));
    Scene* scene = scenes_.back().get();
    scene->loaded_ = true;
    // An additive load takes over as active only if no scene is, for example when it has just
    // replaced the active one.
    if (p.mode == LoadSceneMode::Single || !active_) active_ = scene;
    Builder builder = it->second;  // the builder may register scenes
    Scene* previous = building_;
    building_ = scene;
    SafeCall("Scene", [&] { builder(*scene); });
    building_ = previous;
    p.op->Complete();
  }
}

void SceneManager::FreeUnloaded() {
  std::erase_if(scenes_, [](const std::unique_ptr<Scene>& s) { return s->unloading_ && s->roots_.empty(); });
}

// Scenes are marked and their roots destroyed here, but the Scene objects stay until FreeUnloaded.
// The persistent scene is emptied directly because Unload refuses it, and it remains available
// afterwards.
void SceneManager::DestroyAll(bool includePersistent) {
  for (auto& s : scenes_) Unload(s.get());
  if (includePersistent) {
    std::vector<GameObject*> roots;
    for (auto& r : persistent_->roots_) roots.push_back(r.get());
    for (GameObject* r : roots) GameObject::Destroy(r);
  }
}

}  // namespace engine
