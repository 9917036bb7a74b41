/*
 * Ties the game's component classes to the strings that asset files use for them, in one flat run
 * of calls on the registry it is handed. Each class appears twice in its call, as the template
 * argument and as a string, and the two are spelled alike throughout. The function keeps no state
 * and does nothing but register, so the components' own behaviour lives in the headers included
 * here.
 */
#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/actors/EnemyController.h"
#include "game/actors/EnemyFollow.h"
#include "game/actors/EnemySpawner.h"
#include "game/actors/Follower.h"
#include "game/actors/PlayerFollower.h"
#include "game/actors/TeamColor.h"
#include "game/actors/Victim.h"
#include "game/combat/AimTargetFinder.h"
#include "game/combat/Bolt.h"
#include "game/combat/BulletBombCollider.h"
#include "game/combat/ExplosionShake.h"
#include "game/combat/Grenade.h"
#include "game/combat/GrenadeWeapon.h"
#include "game/combat/Gun.h"
#include "game/combat/GunRifle.h"
#include "game/combat/HealthController.h"
#include "game/combat/HitFlash.h"
#include "game/combat/MuzzleFlash.h"
#include "game/combat/TargetFinder.h"
#include "game/combat/TriggerZone.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelExit.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PrivacyPolicy.h"
#include "game/flow/ScenesLoader.h"
#include "game/flow/UI_LevelManager.h"
#include "game/hud/CameraController.h"
#include "game/hud/CameraShake.h"
#include "game/hud/LabelShadow.h"
#include "game/hud/UI_DeathNotice.h"
#include "game/hud/RotateToCamera.h"
#include "game/hud/TransformStateTracker.h"
#include "game/hud/UI_LifetimeBar.h"
#include "game/input/JoystickController.h"
#include "game/input/KeyboardListener.h"
#include "game/input/TapJoystick.h"
#include "game/input/UI_JoystickTeleportPanel.h"
#include "game/player/AnimatorListener.h"
#include "game/player/IK_Controller.h"
#include "game/player/MotionCapturer.h"
#include "game/player/PathDrawer.h"
#include "game/player/PlayerController.h"
#include "game/player/UI_Label.h"
#include "game/player/VictimFinder.h"
#include "game/player/VisualLevelData.h"

// A new component needs its header above and a line here. The compiler does not compare the string
// with the class, so a misspelt name still builds. Renaming a class means deciding whether its
// string changes too, because asset files that hold the old string are not updated with it.
void RegisterGameComponents(nox::ComponentRegistry& registry) {
  registry.Register<HealthController>("HealthController");
  registry.Register<MotionCapturer>("MotionCapturer");
  registry.Register<AnimatorListener>("AnimatorListener");
  registry.Register<LevelManager>("LevelManager");
  registry.Register<LevelExit>("LevelExit");
  registry.Register<TransformStateTracker>("TransformStateTracker");
  registry.Register<UI_LevelManager>("UI_LevelManager");
  registry.Register<IK_Controller>("IK_Controller");
  registry.Register<RotateToCamera>("RotateToCamera");
  registry.Register<CameraController>("CameraController");
  registry.Register<UI_DeathNotice>("UI_DeathNotice");
  registry.Register<GameManager>("GameManager");
  registry.Register<ScenesLoader>("ScenesLoader");
  registry.Register<PrivacyPolicy>("PrivacyPolicy");
  registry.Register<PlayerController>("PlayerController");
  registry.Register<VisualLevelData>("VisualLevelData");
  // Not the engine's "Label", which RegisterUiComponents registers for a different class; the
  // prefix keeps the two names apart.
  registry.Register<UI_Label>("UI_Label");
  registry.Register<JoystickController>("JoystickController");
  registry.Register<UI_LifetimeBar>("UI_LifetimeBar");
  registry.Register<EnemyController>("EnemyController");
  registry.Register<Victim>("Victim");
  // EnemyFollow, PlayerFollower and Follower are three separate classes with close names, and
  // swapping two of their strings would still compile. EnemyFollow walks to the player, while
  // PlayerFollower is the one GameTrace counts as a follower.
  registry.Register<EnemyFollow>("EnemyFollow");
  registry.Register<TargetFinder>("TargetFinder");
  registry.Register<AimTargetFinder>("AimTargetFinder");
  registry.Register<PathDrawer>("PathDrawer");
  registry.Register<TapJoystick>("TapJoystick");
  registry.Register<UI_JoystickTeleportPanel>("UI_JoystickTeleportPanel");
  registry.Register<KeyboardListener>("KeyboardListener");
  registry.Register<GrenadeWeapon>("GrenadeWeapon");
  registry.Register<Grenade>("Grenade");
  registry.Register<BulletBombCollider>("BulletBombCollider");
  // GameTrace finds spawners, zones, grenades and bolts by class, not by these strings, so a
  // changed string leaves its lookups as they are.
  registry.Register<EnemySpawner>("EnemySpawner");
  registry.Register<TriggerZone>("TriggerZone");
  registry.Register<Gun>("Gun");
  registry.Register<GunRifle>("GunRifle");
  registry.Register<Bolt>("Bolt");
  registry.Register<MuzzleFlash>("MuzzleFlash");
  registry.Register<HitFlash>("HitFlash");
  registry.Register<TeamColor>("TeamColor");
  registry.Register<CameraShake>("CameraShake");
  registry.Register<ExplosionShake>("ExplosionShake");
  registry.Register<LabelShadow>("LabelShadow");
  registry.Register<VictimFinder>("VictimFinder");
  registry.Register<PlayerFollower>("PlayerFollower");
  registry.Register<Follower>("Follower");
}
