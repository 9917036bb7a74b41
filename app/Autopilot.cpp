#include "app/Autopilot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "game/actors/EnemyController.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/player/UI_Label.h"

namespace nox::app {
namespace {

constexpr float kDragPixels = 120.0f;  // how far from the knob's rest the finger holds
constexpr int kReplanFrames = 10;
// What a player learns of the creature: it walks about 3 units a second, and
// a free creature has 5 s on its clock.
constexpr float kWalkSpeed = 3.0f;
constexpr float kFreeSeconds = 5.0f;
constexpr float kReachShare = 0.7f;
constexpr float kProgress = 1.0f;
// The first tap: at most this far ahead, watched walking for at least the
// settle time and at most the patience.
constexpr float kTapReach = 4.0f;
constexpr double kTapSettle = 0.3;
constexpr double kTapDelay = 0.4;
constexpr uint64_t kTapLookFrames = 6;
constexpr double kTapPatience = 3.0;

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// The turn a left drag applies to `u` to make it `v`, in degrees: the
// joystick turns the creature's heading by this sign convention.
float TurnDeg(Vector3 u, Vector3 v) {
  return std::atan2(u.x * v.z - u.z * v.x, u.x * v.x + u.z * v.z) * nox::Mathf::Rad2Deg;
}

float Wrap(float deg) {
  while (deg > 180.0f) deg -= 360.0f;
  while (deg <= -180.0f) deg += 360.0f;
  return deg;
}

// "7 Lv" -> 7; 0 for a text without a leading number.
int LevelOf(const std::string& text) { return std::atoi(text.c_str()); }

int OwnLevel(const PlayerController& player) {
  const UI_Label* mark = player.levelMark.get();
  return mark && mark->tmp ? LevelOf(mark->tmp->text()) : 0;
}

}  // namespace

void Autopilot::Log(const std::string& line) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%7.2f] ", engine_.time().timeExact);
  trace_ << stamp << line << "\n";
}

std::string Autopilot::Summary() const {
  char line[160];
  std::snprintf(line, sizeof line, "%s, %.1f s of game time, %d captures, %d deaths",
                finished_ ? "finished" : "not finished", finished_ ? finishTime_ : engine_.time().timeExact,
                captures_, deaths_);
  return line;
}

bool Autopilot::BannerShown() const {
  const SceneObject* banner = engine_.FindObject("LevelCompleteBanner");
  return banner && banner->activeInHierarchy();
}

void Autopilot::Watch(PlayerController& player) {
  const bool alive = player.isAlive();
  if (wasAlive_ && !alive) {
    ++deaths_;
    Log("death at level " + std::to_string(OwnLevel(player)));
  }
  wasAlive_ = alive;
  const bool host = player.HasVictim();
  if (host && !hadHost_) {
    ++captures_;
    const EnemyController& enemy = *player.CurrentVictim();
    Log(std::string(enemy.boss ? "boss capture " : "capture ") + enemy.sceneObject().name + " (" +
        std::to_string(enemy.level) + " Lv), now " + std::to_string(OwnLevel(player)) + " Lv");
  }
  hadHost_ = host;
}

// Every level mark on screen but the creature's own: where its fighter
// stands, its name and the level it shows.
const std::vector<Autopilot::Sight>& Autopilot::Marks(const PlayerController& player) const {
  marks_.clear();
  const SceneObject* own = player.levelMark ? &player.levelMark->sceneObject() : nullptr;
  for (UI_Label* mark : engine_.FindObjectsOfType<UI_Label>()) {
    const SceneObject& o = mark->sceneObject();
    const Transform* fighter = o.transform().parent();
    if (&o == own || !fighter || !mark->tmp) continue;
    const int level = LevelOf(mark->tmp->text());
    if (level > 0) marks_.push_back({fighter->position(), fighter->sceneObject().name, level, true});
  }
  return marks_;
}

Autopilot::Sight Autopilot::NextTarget(const PlayerController& player, int ownLevel, bool anyLevel) const {
  Sight best;
  const Vector3 from = player.transform().position();
  float bestDistance = 0.0f;
  for (const Sight& s : Marks(player)) {
    if (!anyLevel && s.level > ownLevel) continue;
    const float d = (Flat(s.position) - Flat(from)).magnitude();
    if (best.found && d >= bestDistance) continue;
    best = s;
    bestDistance = d;
  }
  return best;
}

// The clock's seconds as the HUD's counter shows them ("4s"); 0 when it shows none.
int Autopilot::ClockSeconds() const {
  const SceneObject* counter = engine_.FindObject("Seconds");
  const Label* text = counter ? counter->GetComponent<Label>() : nullptr;
  return text ? LevelOf(text->text()) : 0;
}

Autopilot::Sight Autopilot::Strongest(const PlayerController& player) const {
  Sight best;
  for (const Sight& s : Marks(player))
    if (s.level > best.level) best = s;
  return best;
}

// Once its mark shows a level the strongest enemy's does not exceed, the bot
// heads for that enemy (the boss), hopping through the body that brings it
// nearest among those it can reach on its clock; in a body with no such hop
// it walks toward the boss. Before that, and when free with no hop in reach,
// it takes the nearest body it may capture.
Autopilot::Sight Autopilot::Hop(const PlayerController& player, int ownLevel) const {
  const Sight strongest = Strongest(player);
  if (!strongest.found || strongest.level > ownLevel) return {};
  const Vector3 from = Flat(player.transform().position());
  // Walking speed times the seconds left (a body's clock, then the free one), with room for detours.
  const float seconds = static_cast<float>(ClockSeconds()) + (player.HasVictim() ? kFreeSeconds : 0.0f);
  const float reach = kWalkSpeed * seconds * kReachShare;
  const float toGo = (Flat(strongest.position) - from).magnitude();
  Sight best;
  float bestLeft = 0.0f;
  for (const Sight& s : Marks(player)) {
    const Vector3 at = Flat(s.position);
    if (s.level > ownLevel || (at - from).magnitude() > reach) continue;
    const float left = (Flat(strongest.position) - at).magnitude();
    // Only a body that brings it nearer: one behind it costs the body it is in.
    if (left > toGo - kProgress || (best.found && left >= bestLeft)) continue;
    best = s;
    bestLeft = left;
  }
  // In a body with none ahead in reach, it walks on toward the boss: the
  // body's time and then its own carry it to the bodies it meets on the way.
  if (!best.found && player.HasVictim()) best = strongest;
  return best;
}

bool Autopilot::Goal(PlayerController& player, Vector3& goal) {
  const EnemyController* host = player.CurrentVictim().get();
  if (host && host->boss) {
    const SceneObject* exit = engine_.FindObject("ExitZone");
    if (!exit) return false;
    goal = exit->transform().position();
    return true;
  }
  const int level = OwnLevel(player);
  Sight s = Hop(player, level);
  if (!s.found) s = NextTarget(player, level, false);
  // Nothing it may take: it walks on toward the nearest enemy, whose
  // neighbours are the next bodies (and a host's weapon fights on the way).
  if (!s.found) s = NextTarget(player, level, true);
  if (!s.found) return false;
  goal = s.position;
  return true;
}

Vector3 Autopilot::Steer(Vector3 from, Vector3 goal) {
  const double now = engine_.time().timeExact;
  if (now < sidestepUntil_) return sidestep_;
  if (now - lastSpotTime_ >= 1.0) {
    const bool stuck = pressed_ && (Flat(from) - Flat(lastSpot_)).magnitude() < 0.4f;
    lastSpot_ = from;
    lastSpotTime_ = now;
    if (stuck) {
      // Pushed against a wall or a crate: a short step to one side.
      Vector3 d = Flat(goal - from).normalized();
      const float side = random_.Range(0, 2) == 0 ? 1.0f : -1.0f;
      sidestep_ = Vector3(-d.z * side, 0.0f, d.x * side);
      sidestepUntil_ = now + 0.6;
      return sidestep_;
    }
  }
  NavigationSystem* nav = engine_.GetSystem<NavigationSystem>();
  if (nav && frame_ % kReplanFrames == 0) nav->CalculatePath(from, goal, path_);
  Vector3 next = goal;
  if (nav && path_.status != NavMeshPathStatus::PathInvalid) {
    for (const Vector3& corner : path_.corners) {
      if ((Flat(corner) - Flat(from)).magnitude() > 0.5f) {
        next = corner;
        break;
      }
    }
  }
  Vector3 d = Flat(next - from);
  if (d.sqrMagnitude() < 1e-6f) d = Flat(goal - from);
  return d.normalized();
}

void Autopilot::Drag(Input& input, Vector3 heading, const PlayerController& player) {
  const SceneObject* knob = engine_.FindObject("JoystickKnob");
  Ref<Camera> camera = Camera::Main(engine_);
  if (!knob || !camera) return Lift(input);
  if (!pressed_) {
    const Vector3 rest = knob->transform().position();
    press_ = {rest.x, rest.y};
    input.PointerDown(press_);
    pressed_ = true;
    return;
  }
  // The joystick turns the heading by the drag's angle from screen-up less
  // the creature's angle from the camera's view, to the drag's side; the
  // drag is chosen so that the turn lands on the wanted heading.
  const Vector3 view = Flat(camera->forward());
  const Vector3 facing = Flat(player.transform().forward());
  const float current = TurnDeg(view, facing);
  const float wanted = TurnDeg(view, heading);
  const float delta = Wrap(wanted - current);
  const float c = std::fabs(current);
  float a = c + delta;
  float side = -1.0f;  // a left drag
  if (!(a > 0.0f && a < 180.0f)) {
    a = c - delta;
    side = 1.0f;
    if (a < 0.0f || a > 180.0f) a = Mathf::Clamp(a, 0.0f, 180.0f);
  }
  const float r = a * Mathf::Deg2Rad;
  // A held finger trembles by a pixel, so every frame brings a drag move.
  const float reach = kDragPixels + static_cast<float>(frame_ & 1u);
  input.MovePointer({press_.x + side * std::sin(r) * reach, press_.y + std::cos(r) * reach});
}

// At a level's start the bot taps the ground a few units toward its first
// goal, as a player tries the tap, and lets the creature walk there before it
// takes the joystick: true while the tap has the pointer or the creature is
// seen walking to the tapped point.
bool Autopilot::Tap(Input& input, const PlayerController& player, Vector3 goal) {
  const double now = engine_.time().timeExact;
  const Vector3 at = player.transform().position();
  if (tapStage_ == TapStage::Ready) {
    // A player looks at the level a moment before the first tap.
    if (now - levelStart_ < kTapDelay) return true;
    tapStage_ = TapStage::Done;
    Ref<Camera> camera = Camera::Main(engine_);
    const Vector3 way = Flat(goal - at);
    if (!camera || way.magnitude() < 2.0f) return false;
    const Vector3 point = Vector3(at.x, 0.0f, at.z) + way.normalized() * Mathf::Min(kTapReach, way.magnitude() - 1.0f);
    const Vector3 screen = camera->WorldToScreenPoint(point);
    const float h = static_cast<float>(engine_.screen().height);
    // Only where the tap area lies: between the touch panel and the HUD's top.
    if (screen.z <= 0.0f || screen.y < 0.45f * h || screen.y > 0.8f * h) return false;
    input.PointerDown({screen.x, screen.y});
    tapStage_ = TapStage::Pressed;
    tapSince_ = now;
    Log("tap toward " + std::to_string(point.x).substr(0, 5) + ", " + std::to_string(point.z).substr(0, 5));
    return true;
  }
  if (tapStage_ == TapStage::Pressed) {
    input.PointerUp(input.mousePosition());
    tapStage_ = TapStage::Walking;
    tapLast_ = at;
    return true;
  }
  if (tapStage_ != TapStage::Walking) return false;
  // Looked at every few frames: not every frame holds a physics step.
  if (frame_ % kTapLookFrames != 0) return true;
  const bool moving = (Flat(at) - Flat(tapLast_)).magnitude() > 0.02f;
  tapLast_ = at;
  if (now - tapSince_ < kTapSettle || (moving && now - tapSince_ < kTapPatience)) return true;
  tapStage_ = TapStage::Done;
  return false;
}

void Autopilot::Lift(Input& input) {
  if (!pressed_) return;
  input.PointerUp(input.mousePosition());
  pressed_ = false;
}

void Autopilot::Poll(Input& input, uint64_t frame) {
  frame_ = frame;
  LevelManager* level = LevelManager::Instance().get();
  if (finished_) {
    if (!restarted_ && level && level != level_.get()) {
      restarted_ = true;
      Log("level restarted");
    }
    return Lift(input);
  }
  if (!level) return Lift(input);
  if (level != level_.get()) {
    level_ = level;
    hadHost_ = false;
    wasAlive_ = true;
    tapStage_ = TapStage::Ready;
    levelStart_ = engine_.time().timeExact;
    Log("level started");
  }
  PlayerController* player = level->player.get();
  if (!player) return Lift(input);
  Watch(*player);
  if (BannerShown()) {
    finished_ = true;
    finishTime_ = engine_.time().timeExact;
    Log("level complete at level " + std::to_string(OwnLevel(*player)));
    return Lift(input);
  }
  Vector3 goal;
  if (!player->canMove() || !Goal(*player, goal)) return Lift(input);
  if (!pressed_ && Tap(input, *player, goal)) return;
  Drag(input, Steer(player->transform().position(), goal), *player);
}

}  // namespace nox::app
