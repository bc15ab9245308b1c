#pragma once
// Scenes are built from code: a registered builder makes a scene's objects. There are no scene
// files. Loading a name that is already loaded replaces it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name, bool persistent = false);
  ~Scene();
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  bool persistent() const { return persistent_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class Engine;
  std::string name_;
  bool persistent_;
  bool loaded_ = false;
  bool unloading_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  // Called once when the operation completes (at once if it already has).
  void OnCompleted(std::function<void()> fn);

 private:
  friend class SceneManager;
  void Complete();
  bool done_ = false;
  std::vector<std::function<void()>> completed_;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  SceneManager();
  ~SceneManager();

  void Register(const std::string& name, Builder builder);
  bool HasBuilder(const std::string& name) const;

  // Runs in the frame's scene phase; the builder's objects get Awake there and Start next frame.
  // An unknown name logs and returns an operation that completes with nothing loaded.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

  Scene* GetSceneByName(const std::string& name) const;
  Scene* activeScene() const { return active_; }
  void SetActiveScene(Scene* scene);
  Scene* persistentScene() const { return persistent_.get(); }
  // Loaded scenes in load order (the persistent set not included).
  std::vector<Scene*> loadedScenes() const;
  // Where new root objects go right now.
  Scene* creationScene();

  // Engine use.
  void ProcessPending();
  bool HasPending() const { return !pending_.empty(); }
  void DestroyAll(bool includePersistent);
  void FreeUnloaded();

 private:
  struct Pending {
    bool load;
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
  };
  void Unload(Scene* scene);
  std::vector<std::pair<std::string, Builder>> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  Scene* building_ = nullptr;
  std::vector<Pending> pending_;
};

}  // namespace engine
