#pragma once

// The steps of the program's start, each with the milliseconds since main
// began, on the logging category "vornel.startup". It is off unless asked
// for (QT_LOGGING_RULES=vornel.startup.debug=true); tools/measure-startup.sh
// -p prints the median of each step.
namespace vornel {

void StartStartupTrace();
void MarkStartupStep(const char* step);

} // namespace vornel
