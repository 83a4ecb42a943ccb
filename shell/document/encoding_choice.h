// The encodings of the table (encoding_table.h) as Qt reads them: their
// names, which code pages this Qt build decodes, and the decoding options of
// a choice.
#pragma once

#include <QString>
#include <QStringList>

#include "decode_options.h"
#include "encoding_table.h"

// The name the settings file keeps for a choice: its caption in lower case
// ("auto", "utf-8", "shift_jis").
QString EncodingName(const EncodingChoice& choice);
// The names of the choices this Qt build can decode, in the table's order.
QStringList AvailableEncodingNames();
// The available choice named `name` (see EncodingName); null when there is
// none or this Qt build cannot decode it.
const EncodingChoice* FindEncoding(const QString& name);
// False for a code page this Qt build cannot decode.
bool IsAvailable(const EncodingChoice& choice);
// How DecodeNfo reads a file in this encoding; a code page's undecodable bytes
// become U+FFFD.
DecodeOptions DecodeOptionsFor(const EncodingChoice& choice);
