/*
 * Ties each engine UI class to the string it is registered under; the strings are written by hand,
 * so renaming a class does not change its registered name.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace nox {

void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<Canvas>("Canvas");
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Image>("Image");
  registry.Register<Label>("Label");
  registry.Register<Button>("Button");
  registry.Register<Slider>("Slider");
}

}  // namespace nox
