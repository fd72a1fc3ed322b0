#pragma once

namespace vornel {

// Registers the fonts the player's windows and display ask for ("Tahoma"),
// where the system has them. Called once after the application object
// exists, by the player and by everything that composes its frames (tests,
// benchmarks), so that text is measured and drawn alike everywhere.
void RegisterProgramFonts();

} // namespace vornel
