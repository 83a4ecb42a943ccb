// Start-up time and memory of the viewer itself: it is started on a private
// X server (Xvfb) several times, timing the first window mapped and the first
// drawing on the screen after the program starts (X Damage on the root
// window), then left playing its start-up tune for a while to read its peak
// resident memory and its output thread's share of a core from /proc.
#pragma once

#include <string>

// Prints the report; says why when it cannot measure (no viewer, no Xvfb, no
// X Damage support in this build).
void ReportViewer(const std::string& viewer, const std::string& workingDirectory,
                  double playSeconds);
