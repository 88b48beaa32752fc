#pragma once
// One ROUTE statement of a file:
//
//   ROUTE fromNode.fromEvent TO toNode.toEvent
//
// held as five texts, each a NUL-terminated 120-byte character array, stored
// back to back; callers read them in place. Text 1 to 4 are the four names as
// written in the file (DEF names and event names, "set_"/"_changed" forms
// included). Text 5, eventType, is the type name of the routed event, for
// example "SFTime" (the file's ROUTE has been checked: both ends exist, the
// source sends and the target receives, and their types agree).
//
// A name longer than 119 bytes is a parse error, never truncated.

#include <cstddef>

struct V2L_Route {
  static constexpr std::size_t textSize = 120;

  char fromNode[textSize];   // text 1
  char fromEvent[textSize];  // text 2
  char toNode[textSize];     // text 3
  char toEvent[textSize];    // text 4
  char eventType[textSize];  // text 5
};

static_assert(sizeof(V2L_Route) == 5 * V2L_Route::textSize, "the five texts are back to back");
