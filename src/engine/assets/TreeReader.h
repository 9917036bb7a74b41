#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/ObjectTree.h"
#include "engine/assets/TemplateInstance.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace nox {

class AssetDatabase;

// Reads a scene or template file into an ObjectTree, collecting every
// error instead of stopping at the first, so one run names them all.
// Nothing is created in any scene while reading.
class TreeReader final : public FieldReaderHost {
 public:
  TreeReader(AssetDatabase& db, std::string file, AssetErrors& errors);
  ~TreeReader() override;
  std::optional<ObjectTree> Read(std::string_view text, bool singleRoot);

  std::string ResolveRef(int64_t id, const RefType& type, int& slot) override;
  std::string ResolveTarget(int64_t id, int& slot) override;
  std::string LoadAsset(const std::string& path, const AssetType& type, std::shared_ptr<Asset>& out) override;
  void FieldError(const std::string& field, std::string message) override;

 private:
  struct Target {
    bool isObject;
    size_t object;     // index in file order
    size_t component;  // index within the object
    long instance = -1;  // index in instances_ for a template instance
  };
  struct Proto {
    std::unique_ptr<Component> made;
    const ComponentRegistry::Entry* entry = nullptr;
    int slot = -1;
  };

  std::optional<ObjectTree> ReadTree(std::string_view text, bool singleRoot, Json& doc);
  void NameObjects(size_t from);
  bool ReadRoot(const Json& doc);
  void ScanIds();
  void ScanObject(size_t i);
  void ScanComponent(size_t i, size_t k, const Json& c);
  void ScanInstance(size_t i, const std::string& path);
  void ReadInstances();
  void AppendInstances(ObjectTree& tree);
  std::string ResolveInstanceRef(const TemplateInstance& inst, const RefType& type, int& slot);
  void TakeId(const Json& holder, const std::string& path, Target target);
  void OrderObjects();
  bool Visit(size_t i, std::vector<int>& state);
  void MakePrototypes();
  void ReadObject(size_t i, ObjectDesc& out);
  void ReadComponent(size_t i, size_t k, ComponentDesc& out);
  void CheckKeys(const Json& j, const std::string& path, std::initializer_list<std::string_view> allowed);
  template <class T>
  void ReadKey(const Json& j, const char* key, const std::string& path, T& out);
  void CheckParts(const std::string& path, Vector3 v, FieldRange range);
  static constexpr FieldRange kPositionRange{-100000.0f, 100000.0f};
  static constexpr FieldRange kScaleRange{0.001f, 10000.0f};
  void Error(std::string path, std::string message, std::string component = {}, std::string field = {});
  std::string ObjectPath(size_t i) const { return "/objects/" + std::to_string(i); }
  std::string ComponentPath(size_t i, size_t k) const { return ObjectPath(i) + "/components/" + std::to_string(k); }

  AssetDatabase& db_;
  std::string file_;
  AssetErrors& errors_;
  const Json* objects_ = nullptr;
  std::map<int64_t, Target> ids_;
  std::vector<int> parentOf_;         // file index of the parent, -1 for roots
  std::vector<size_t> order_;         // file indices, parents first
  std::vector<size_t> newIndex_;      // file index -> index in the tree
  std::vector<std::vector<Proto>> protos_;
  std::vector<bool> isInstance_;  // by file index
  std::vector<TemplateInstance> instances_;
  size_t sceneObjects_ = 0;  // the file's own objects and those of its instances
  Transform transformProto_;
  std::string currentPath_, currentType_;
};

}  // namespace nox
