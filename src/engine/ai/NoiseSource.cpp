/*
 * Handles a noise, made directly or asked for by name through Call: the visions in range are
 * alerted first, then the optional effect and sound play at will.
 */
#include "engine/ai/NoiseSource.h"

#include "engine/ai/AiWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"

namespace nox {

void NoiseSource::VisitFields(FieldVisitor& v) {
  v.Field("alertRange", alertRange);
  v.Field("effect", effect);
  v.Field("sound", sound);
}

bool NoiseSource::Call(std::string_view method, const CallArg&) {
  if (method != "MakeNoise") return false;
  MakeNoise();
  return true;
}

int NoiseSource::MakeNoise() {
  Vector3 origin = transform().position();
  int alerted = AiWorld::Of(engine()).AlertWithin(origin, alertRange);
  // An unset or dead reference skips just its own step; the alert stands without it.
  if (ParticleSystem* fx = effect.get()) {
    fx->transform().SetPosition(origin + Vector3(0, 1, 0));
    fx->Play();
  }
  if (Component* s = sound.get()) s->Call("Play", CallArg{});
  return alerted;
}

}  // namespace nox
