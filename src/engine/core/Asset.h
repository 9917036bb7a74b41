#pragma once
#include <memory>
#include <string>
#include <typeinfo>

namespace nox {

[[noreturn]] void ThrowMissingReference(const std::type_info& type);

// A shared asset named by its path under assets/: a template, a material,
// an animation clip or controller, a mesh. Loaded once, shared by every user.
class Asset {
 public:
  virtual ~Asset() = default;
  std::string path;
};

// Untyped part of an asset reference; field visitors work on it.
class AssetRefBase {
 public:
  AssetRefBase() = default;
  explicit AssetRefBase(std::shared_ptr<Asset> a) : asset_(std::move(a)) {}
  bool isSet() const { return static_cast<bool>(asset_); }
  explicit operator bool() const { return isSet(); }
  const std::shared_ptr<Asset>& shared() const { return asset_; }
  void Reset(std::shared_ptr<Asset> a = nullptr) { asset_ = std::move(a); }
  const std::string& path() const;

 protected:
  std::shared_ptr<Asset> asset_;
};

// A field holding a shared asset of type T (or empty).
template <class T>
class AssetRef : public AssetRefBase {
 public:
  AssetRef() = default;
  AssetRef(std::shared_ptr<T> a) : AssetRefBase(std::move(a)) {}
  T* get() const { return static_cast<T*>(asset_.get()); }
  // Using an empty asset field raises MissingReferenceError, as an empty
  // reference does, so it ends only the callback it occurred in.
  T* operator->() const { return &**this; }
  T& operator*() const {
    if (!asset_) ThrowMissingReference(typeid(T));
    return *get();
  }
  std::shared_ptr<T> sharedTyped() const { return std::static_pointer_cast<T>(asset_); }
};

}  // namespace nox
