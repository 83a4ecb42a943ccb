// The decoded text written as UTF-8, lines joined by LF: --export-text and
// File > Export Text. The text goes out a slice at a time, so that no more
// than a slice of it is ever held as UTF-8 beside the decoded cells.
#pragma once

#include <string>

#include "nfo_text.h"

// The characters of `text` from cell `first`, `count` of them, appended to
// `out` as UTF-8; a lone surrogate becomes '?'.
void AppendUtf8(std::string& out, const NfoText& text, size_t first, size_t count);

// The whole text as UTF-8, held at once.
std::string TextAsUtf8(const NfoText& text);

// Writes the text to `path` by the one rule for every file written
// (output_file.h), never over `input` (the file the text came from; empty
// for none). An empty string when done, else the one-line reason.
std::string WriteTextAsUtf8(const NfoText& text, const std::string& path, const std::string& input);
