#pragma once
// What `info` tells of a loaded world: the world's identity, counts, its
// environment, components (placement, attributes, behaviors with activation
// and locale, rules, subcomponents), lights, attached lights, viewpoints,
// proximity sensors, navigation paths, routes and external databases.

#include "InfoTree.h"

class OvComponentDB;

// `sections` (an object) go after the counts.
InfoNode worldSummary(const OvComponentDB& db, InfoNode sections = InfoNode::object());
