// The texts vorn-viewer prints for --help and --version, before Qt starts.
#pragma once

#include <string>

// The help: usage, every option, the exit statuses.
std::string ViewerHelpText();
// "vorn-viewer 1.1.0" and a line end.
std::string ViewerVersionText();
