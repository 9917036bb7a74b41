#pragma once

namespace nox {

class ComponentRegistry;

// Registers Canvas, RectTransform, Image, Label, Button and Slider by their class names.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace nox
