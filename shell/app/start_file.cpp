/*
 * Picks the start file from the arguments. Empty arguments are skipped even after "--", and before
 * it a lone "-" counts as an option.
 */
#include "start_file.h"

QString StartFileArgument(const QStringList& arguments) {
  bool optionsEnded = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument.isEmpty()) continue;
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && argument.startsWith('-')) continue;
    return argument;
  }
  return QString();
}
