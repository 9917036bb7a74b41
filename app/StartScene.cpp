#include "app/StartScene.h"

#include <cmath>
#include <memory>

#include "app/DemoStatus.h"
#include "app/DemoWalker.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace nox::app {
namespace {

AssetRef<Material> Colour(Color c) {
  auto m = std::make_shared<Material>();
  m->color = c;
  return AssetRef<Material>(m);
}

MeshRenderer& Mesh(Engine& engine, const char* name, MeshKind kind, Vector3 position, Vector3 size, Color c) {
  SceneObject& o = engine.CreateObject(name);
  o.transform().SetPosition(position);
  auto& r = o.AddComponent<MeshRenderer>();
  r.mesh = kind;
  r.size = size;
  r.SetMaterial(Colour(c));
  return r;
}

// An element of `size` canvas units, anchored at `anchor` (shares of the
// parent) with its pivot there too, moved by `offset`.
RectTransform& Element(Engine& engine, const char* name, Transform& parent, Vector2 anchor, Vector2 size,
                       Vector2 offset = {}) {
  auto& r = engine.CreateObject(name, &parent).AddComponent<RectTransform>();
  r.anchorMin = r.anchorMax = r.pivot = anchor;
  r.sizeDelta = size;
  r.SetAnchoredPosition(offset);
  return r;
}

Image& AddImage(RectTransform& r, Color c, std::string sprite = "") {
  auto& image = r.sceneObject().AddComponent<Image>();
  image.color = c;
  image.sprite = std::move(sprite);
  return image;
}

// The HUD on a canvas scaled from a 540 x 960 layout: the clock bar with its
// seconds at the top, the joystick's base and knob at the bottom.
void BuildHud(Engine& engine, DemoStatus& status) {
  auto& canvas = engine.CreateObject("Canvas").AddComponent<Canvas>();
  canvas.referenceResolution = {540, 960};
  Transform& root = canvas.transform();
  AddImage(Element(engine, "Bar Back", root, {0.5f, 1}, {480, 28}, {0, -30}), {0.1f, 0.1f, 0.12f, 0.8f});
  Image& fill = AddImage(Element(engine, "Bar Fill", root, {0.5f, 1}, {480, 28}, {0, -30}), {0.9f, 0.15f, 0.2f, 1});
  fill.type = ImageType::Filled;
  auto& seconds = Element(engine, "Seconds", root, {0.5f, 1}, {200, 40}, {0, -64}).sceneObject().AddComponent<Label>();
  seconds.fontSize = 30;
  AddImage(Element(engine, "Joystick Base", root, {0.5f, 0}, {180, 180}, {0, 60}), {1, 1, 1, 0.5f}, "JoystickRing");
  AddImage(Element(engine, "Joystick Knob", root, {0.5f, 0}, {80, 80}, {0, 110}), {1, 1, 1, 0.8f}, "JoystickKnob");
  status.bar = &fill;
  status.seconds = &seconds;
}

}  // namespace

// A small demo until the game's boot scene exists: a lit ground with a few
// boxes, a dark creature that walks where the pointer drags, its particles,
// a ring line around the centre, its level mark, and the HUD's clock bar
// and joystick.
void BuildStartScene(Engine& engine, TraceWriter& trace) {
  Scene& scene = engine.CreateScene("Demo", 0);
  engine.SetActiveScene(scene);
  engine.application().targetFrameRate = 60;

  SceneObject& camera = engine.CreateObject("Main Camera");
  Vector3 eye{0, 11, -9};
  camera.transform().SetPosition(eye);
  camera.transform().SetRotation(Quaternion::LookRotation(Vector3(0, 0, 1) - eye));
  camera.AddComponent<Camera>().backgroundColor = {0.55f, 0.68f, 0.85f, 1};

  Mesh(engine, "Ground", MeshKind::Plane, {}, {30, 1, 30}, {0.55f, 0.62f, 0.5f, 1});
  Mesh(engine, "Crate A", MeshKind::Box, {-3.5f, 0.75f, 3}, {1.5f, 1.5f, 1.5f}, {0.85f, 0.55f, 0.25f, 1});
  Mesh(engine, "Crate B", MeshKind::Box, {4, 1, 5}, {2, 2, 2}, {0.3f, 0.45f, 0.8f, 1});
  Mesh(engine, "Pillar", MeshKind::Cylinder, {3, 1, -2}, {1, 1, 1}, {0.75f, 0.75f, 0.7f, 1});
  Mesh(engine, "Enemy", MeshKind::Capsule, {-3, 1, -1.5f}, {1, 1, 1}, {0.8f, 0.3f, 0.3f, 1});

  MeshRenderer& creature = Mesh(engine, "Creature", MeshKind::Sphere, {0, 0.6f, 0}, {1.2f, 1.2f, 1.2f},
                                {0.04f, 0.04f, 0.06f, 1});
  creature.sceneObject().AddComponent<DemoWalker>();
  SceneObject& goo = engine.CreateObject("Goo", &creature.transform());
  auto& effect = goo.AddComponent<ParticleSystem>();
  effect.startColor = {0.05f, 0.02f, 0.08f, 0.9f};
  effect.endColor = {0.05f, 0.02f, 0.08f, 0};
  effect.emissionRate = 30;
  effect.startSize = 0.25f;
  effect.startSpeed = 0.8f;
  effect.randomSeed = 7;

  SceneObject& ring = engine.CreateObject("Ring");
  auto& line = ring.AddComponent<LineRenderer>();
  line.loop = true;
  line.color = {1, 0.9f, 0.3f, 1};
  line.startWidth = line.endWidth = 0.08f;
  const int points = 32;
  line.SetPositionCount(points);
  for (int i = 0; i < points; ++i) {
    float a = 2 * Mathf::PI * i / points;
    line.SetPosition(i, {std::cos(a) * 6, 0.05f, std::sin(a) * 6});
  }

  SceneObject& mark = engine.CreateObject("Level Mark", &creature.transform());
  mark.AddComponent<Canvas>().worldSpace = true;
  auto& level = mark.AddComponent<RectTransform>();
  level.sizeDelta = {1, 0.4f};
  mark.transform().SetLocalPosition({0, 1.3f, 0});  // after the rect has placed itself
  auto& label = mark.AddComponent<Label>();
  label.SetText("Lv 1");
  label.fontSize = 30;

  SceneObject& game = engine.CreateObject("Level");
  auto& status = game.AddComponent<DemoStatus>();
  status.walker = &creature.transform();
  BuildHud(engine, status);
  status.Hook(trace);
}

}  // namespace nox::app
