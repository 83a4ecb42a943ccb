// The text of File > Properties: the shown file's path and size, how it was
// decoded and laid out, and its SAUCE record when it has one.
#pragma once

#include <QString>

#include "nfo_text.h"

QString FilePropertiesText(const QString& path, qint64 size, const NfoText& text);
