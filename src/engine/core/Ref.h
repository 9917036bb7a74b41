#pragma once
#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/MissingReferenceError.h"
#include "engine/core/Object.h"

namespace nox {

[[noreturn]] void ThrowMissingReference(const std::type_info& type);
// Class name without namespaces, for messages.
std::string DemangledName(const std::type_info& type);

// Untyped part of a reference; asset loading and field visitors work on it.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* o) { Reset(o); }
  RefBase(const RefBase& o) { Reset(o.obj_, o.life_); }
  RefBase(RefBase&& o) noexcept : obj_(o.obj_), life_(o.life_) { o.obj_ = nullptr; o.life_ = nullptr; }
  RefBase& operator=(const RefBase& o) {
    if (this != &o) Reset(o.obj_, o.life_);
    return *this;
  }
  RefBase& operator=(RefBase&& o) noexcept {
    if (this != &o) {
      Release();
      obj_ = o.obj_;
      life_ = o.life_;
      o.obj_ = nullptr;
      o.life_ = nullptr;
    }
    return *this;
  }
  ~RefBase() { Release(); }

  // The existence test: false once the target has been destroyed, or if none was set.
  bool alive() const { return life_ != nullptr && life_->alive; }
  // Set once, and its target destroyed since (a reference never set is not).
  bool destroyed() const { return life_ != nullptr && !life_->alive; }
  Object* object() const { return alive() ? obj_ : nullptr; }
  void Reset(Object* o = nullptr) { Reset(o, o ? o->lifeBlock() : nullptr); }
  // Starts loading what alive() reads and the target's first two cache
  // lines, for a walk over many references that would otherwise wait on each
  // in turn. Only a hint: nothing is read, so a destroyed target is harmless.
  void Prefetch() const {
    if (!obj_) return;
    __builtin_prefetch(life_);
    __builtin_prefetch(obj_);
    __builtin_prefetch(reinterpret_cast<const char*>(obj_) + 64);
  }

 protected:
  void Reset(Object* o, LifeBlock* l) {
    if (l) ++l->refs;
    Release();
    obj_ = o;
    life_ = l;
  }
  void Release() {
    if (life_ && --life_->refs == 0 && !life_->alive) delete life_;
    obj_ = nullptr;
    life_ = nullptr;
  }

  Object* obj_ = nullptr;
  LifeBlock* life_ = nullptr;
};

// A reference to a scene object or component that may outlive its target.
// Reads as empty once the target is destroyed; two empty references are equal.
// `->` and `*` on an empty reference raise MissingReferenceError.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(Upcast(p)) {}
  Ref(T& p) : RefBase(Upcast(&p)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : RefBase(Upcast(static_cast<T*>(o.get()))) {}

  T* get() const { return alive() ? Downcast(obj_) : nullptr; }
  // get() == p for a non-null p, comparing addresses first: a search of a
  // list of references reads a life block only where the address matches.
  bool Is(const T* p) const { return obj_ == Upcast(const_cast<T*>(p)) && alive(); }
  // Is(p) for a p not yet destroyed, without reading the life block: only a
  // reference to p itself holds p's block, and a block is alive while its
  // object exists. A crowd's stay reports search lists of references to
  // fighters whose blocks lie all over the heap.
  bool IsExisting(const T* p) const { return obj_ == Upcast(const_cast<T*>(p)) && life_ == p->lifeBlock(); }
  explicit operator bool() const { return alive(); }
  T* operator->() const { return &**this; }
  T& operator*() const {
    if (!alive()) ThrowMissingReference(typeid(T));
    return *Downcast(obj_);
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }

 private:
  static Object* Upcast(T* p) { return p ? static_cast<Object*>(p) : nullptr; }
  static T* Downcast(Object* o) { return static_cast<T*>(o); }
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace nox
