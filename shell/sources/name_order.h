// File names in the order a file manager shows them.
#pragma once

#include <string_view>

// True when `a` comes before `b`: ASCII case aside, and a run of digits by
// its value ("b2" before "b10", leading zeros aside). Names are bytes: those
// beyond ASCII are compared as bytes. Names that differ only in case keep
// one order.
bool NameBefore(std::string_view a, std::string_view b);
