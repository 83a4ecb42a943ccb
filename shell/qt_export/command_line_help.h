// The text vorn-viewer prints for --help, before Qt starts.
#pragma once

#include <string>

// The help: usage, every option, the exit statuses.
std::string ViewerHelpText();
