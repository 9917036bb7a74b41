#pragma once
// Fixture for game components: the engine fixture plus the game's component
// registry, and a way to set a component's design values by name the way the
// asset loader does, so private design values are set through VisitFields.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "game/GameComponents.h"
#include "support/EngineTest.h"

namespace nox::test {

// Sets one design value of a component by name through its VisitFields.
// Fails the test when the component lists no such field of that kind.
class DesignValues {
 public:
  template <class T>
  static void Set(Component& c, std::string_view name, T value) {
    Setter<T> s(name, value);
    c.VisitFields(s);
    EXPECT_TRUE(s.found) << c.TypeName() << " lists no design value " << name;
  }
  // A reference field (scene object or component).
  static void SetRef(Component& c, std::string_view name, Object* target) {
    RefSetter s(name, {target});
    c.VisitFields(s);
    EXPECT_TRUE(s.found) << c.TypeName() << " lists no reference " << name;
  }
  // A list of references, replaced whole.
  static void SetRefs(Component& c, std::string_view name, std::vector<Object*> targets) {
    RefSetter s(name, std::move(targets));
    s.list = true;
    c.VisitFields(s);
    EXPECT_TRUE(s.found) << c.TypeName() << " lists no reference list " << name;
  }
  // An asset field (a template, a material, a controller).
  static void SetAsset(Component& c, std::string_view name, std::shared_ptr<Asset> asset) {
    AssetSetter s(name, std::move(asset));
    c.VisitFields(s);
    EXPECT_TRUE(s.found) << c.TypeName() << " lists no asset field " << name;
  }

 private:
  template <class T>
  struct Setter : FieldVisitor {
    Setter(std::string_view n, T v) : name(n), value(v) {}
    std::string_view name;
    T value;
    bool found = false;
    using FieldVisitor::Field;
    void Field(std::string_view n, bool& f) override { Assign(n, f); }
    void Field(std::string_view n, int& f) override { Assign(n, f); }
    void Field(std::string_view n, float& f) override { Assign(n, f); }
    void Field(std::string_view n, std::string& f) override { Assign(n, f); }
    void Field(std::string_view n, Vector2& f) override { Assign(n, f); }
    void Field(std::string_view n, Vector3& f) override { Assign(n, f); }
    template <class F>
    void Assign(std::string_view n, F& f) {
      if constexpr (std::is_convertible_v<T, F>) {
        if (n == name) {
          f = static_cast<F>(value);
          found = true;
        }
      }
    }
  };

  struct RefSetter : FieldVisitor {
    RefSetter(std::string_view n, std::vector<Object*> t) : name(n), targets(std::move(t)) {}
    std::string_view name;
    std::vector<Object*> targets;
    bool list = false;
    bool inList = false;
    size_t next = 0;
    bool found = false;
    void Reference(std::string_view n, RefBase& ref, const RefType& type, unsigned) override {
      if (!inList && (list || n != name)) return;
      Object* target = targets.at(inList ? next++ : 0);
      EXPECT_TRUE(target == nullptr || type.accepts(target)) << name << " does not take that object";
      ref.Reset(target);
      found = true;
    }
    void List(std::string_view n, ListAccess& access) override {
      if (!list || n != name) return;
      access.resize(targets.size());
      inList = true;
      for (size_t i = 0; i < targets.size(); ++i) access.VisitElement(*this, i, n);
      inList = false;
      found = true;
    }
  };

  struct AssetSetter : FieldVisitor {
    AssetSetter(std::string_view n, std::shared_ptr<Asset> a) : name(n), asset(std::move(a)) {}
    std::string_view name;
    std::shared_ptr<Asset> asset;
    bool found = false;
    void AssetField(std::string_view n, AssetRefBase& ref, const AssetType& type, unsigned) override {
      if (n != name) return;
      EXPECT_TRUE(!asset || type.accepts(asset.get())) << name << " does not take that asset";
      ref.Reset(asset);
      found = true;
    }
  };
};

class GameTest : public EngineTest {
 protected:
  GameTest() { RegisterGameComponents(engine.components()); }
};

}  // namespace nox::test
