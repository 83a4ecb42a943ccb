// The file named on the command line.
#pragma once

#include <QString>
#include <QStringList>

// The first argument after the program name that is not an option (options
// start with "-"; after "--" every argument counts as a file), as given;
// empty when there is none. `arguments` is what QApplication left after taking
// its own options (-platform, -style, ...).
QString StartFileArgument(const QStringList& arguments);
