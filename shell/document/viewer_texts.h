// The viewer's fixed texts: captions, the default file and the status line.
#pragma once

// The application title: the task-bar name and the caption of the program's
// own error reports.
inline constexpr char kApplicationTitle[] = "Vorn.NFO.viewer v1.1 - Coded by Tamsk[Vorn]";
// The main window's caption ("NF0" with the digit zero).
inline constexpr char kMainCaption[] = "Vorn NF0 Viewer v1.1";
inline constexpr char kDefaultFileName[] = "vorn.nfo";
inline constexpr char kStatusText[] = "NFO Text Controls: PageUp, PageDown, Up, Down";
// Shown in place of kStatusText while the text and the background have the
// same colour, so that the text does not vanish without a word.
inline constexpr char kSameColourText[] = "Text and background are the same colour";
// Shown for a few seconds when a selection is too big to copy.
inline constexpr char kCopyRefusedText[] = "Not copied: the selection is over 128 M characters";
// How long a note (a copy refused, a settings problem) holds the status line.
inline constexpr int kNoteMilliseconds = 5000;
