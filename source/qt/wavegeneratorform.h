#pragma once

class WaveGeneratorForm;

// The Wave Generator window: created and loaded at its first show, hidden by
// Close, destroyed by its frame's close control and so built afresh at the
// next show.
void showWaveGeneratorForm();
// The window as it exists now, or nullptr.
WaveGeneratorForm* waveGeneratorForm();
