/*
 * Others can only read a scene; its friends Context, GameObject and SceneManager may write the
 * private fields.
 */
#pragma once
// A loaded scene: a named list of root objects.
#include <string>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
 public:
  int handle() const { return handle_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return isLoaded_; }
  bool IsValid() const { return handle_ != 0; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

 private:
  friend class Context;
  friend class GameObject;
  friend class SceneManager;
  // Zero marks an invalid scene, the only thing IsValid tests.
  int handle_ = 0;
  std::string name_;
  std::string path_;
  int buildIndex_ = -1;
  bool isLoaded_ = false;
  bool dontDestroyOnLoad_ = false;
  // Kept in sibling order: a root's position here is its sibling index.
  std::vector<GameObject*> roots_;
};

}  // namespace Engine
