#pragma once
#include <memory>
#include <string>
#include <vector>

namespace nox {

class SceneObject;

// A set of scene objects loaded together and unloaded together. Owns its
// objects; the engine owns the scenes.
class Scene {
 public:
  explicit Scene(std::string sceneName, int index = -1) : name_(std::move(sceneName)), buildIndex_(index) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // Root objects in creation order.
  std::vector<SceneObject*> rootObjects() const;
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  size_t objectCount() const { return objects_.size(); }

 private:
  friend class Engine;
  void Adopt(std::unique_ptr<SceneObject> o);
  std::unique_ptr<SceneObject> Release(SceneObject& o);

  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
};

}  // namespace nox
