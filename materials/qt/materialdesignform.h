#pragma once

class MaterialDesignForm;

// The Materials Design window: created and loaded at its first show, hidden
// by Accept, destroyed by its frame's close control.
void showMaterialDesign();
MaterialDesignForm* materialDesign();
