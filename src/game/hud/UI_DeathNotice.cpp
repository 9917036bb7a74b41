/*
 * Polls the level's player every frame and matches the notice's active state to whether that
 * player is dead.
 */
#include "game/hud/UI_DeathNotice.h"

#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

void UI_DeathNotice::Start() { notice->SetActive(false); }

void UI_DeathNotice::Update() {
  const LevelManager* level = LevelManager::Instance().get();
  const PlayerController* player = level ? level->player.get() : nullptr;
  // With no level or no player this is false, so the notice is hidden.
  const bool dead = player && !player->isAlive();
  if (notice->activeSelf() != dead) notice->SetActive(dead);
}

void UI_DeathNotice::VisitFields(nox::FieldVisitor& v) { v.Field("notice", notice, nox::kFieldRequired); }
