#pragma once

class ParamForm;

// The Problem parameters window: created at its first show, hidden by
// Accept, destroyed by its frame's close control.
void showParamForm();
ParamForm* paramForm();
