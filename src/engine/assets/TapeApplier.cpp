/*
 * Feeds stored values to a component through its own VisitFields: each visited field takes the
 * next value from the tape. Names are not compared, so the tape must hold the same types in the
 * same order as the visit. Slot numbers become pointers into the copy being made.
 */
#include "engine/assets/TapeApplier.h"

#include <stdexcept>
#include <string>

#include "engine/assets/EventBinding.h"

namespace nox {

void TapeApplier::Reference(std::string_view, RefBase& ref, const RefType&, unsigned) {
  ref.Reset(Resolve(Take<LocalRef>().slot));
}

void TapeApplier::AssetField(std::string_view, AssetRefBase& ref, const AssetType&, unsigned) {
  ref.Reset(Take<std::shared_ptr<Asset>>());
}

void TapeApplier::Event(std::string_view, EventList& list) {
  const EventValue& e = Take<EventValue>();
  // An event not written in the file keeps the listeners the component already has.
  if (!e.written) return;
  list.RemoveAllListeners();
  for (const EventCall& call : e.calls) {
    CallArg arg;
    if (const auto* s = std::get_if<std::string>(&call.arg)) arg = *s;
    else if (const auto* f = std::get_if<float>(&call.arg)) arg = *f;
    else if (const auto* i = std::get_if<int>(&call.arg)) arg = *i;
    else if (const auto* r = std::get_if<LocalRef>(&call.arg)) arg = RefBase(Resolve(r->slot));
    else if (const auto* v = std::get_if<Vector3>(&call.arg)) arg = *v;
    list.AddListener(MakeEventCall(Resolve(call.targetSlot), call.method, std::move(arg)));
  }
}

void TapeApplier::List(std::string_view name, ListAccess& list) {
  const size_t n = Take<ListSize>().size;
  // Sized first so that the elements exist when visited. Their values follow the size on the same
  // tape.
  list.resize(n);
  std::string element;
  for (size_t i = 0; i < n; ++i) {
    element.assign(name).append("[").append(std::to_string(i)).append("]");
    list.VisitElement(*this, i, element);
  }
}

void TapeApplier::Finish(const std::string& type) const {
  // Take notices a tape that is too short; leftover values show only here.
  if (next_ != tape_.size()) throw std::logic_error("the stored design values of " + type + " do not fit its fields");
}

void TapeApplier::Mismatch() const {
  throw std::logic_error("stored design values do not fit the component's fields at value " + std::to_string(next_));
}

Object* TapeApplier::Resolve(int slot) const {
  // A negative slot means no target and gives null.
  return slot < 0 || static_cast<size_t>(slot) >= slots_.size() ? nullptr : slots_[static_cast<size_t>(slot)];
}

}  // namespace nox
