#include "views/mainformport.h"

namespace {
MainFormPort headless;
MainFormPort* installed = &headless;
}  // namespace

MainFormPort& mainForm() { return *installed; }

void installMainForm(MainFormPort* form) { installed = form ? form : &headless; }
