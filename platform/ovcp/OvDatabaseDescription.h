#pragma once
// A database as canonical text, and the difference between two databases.
// Tests of loaders and writers compare the database a file gives with the
// database another gives through these: two databases are equal when
// their descriptions are.
//
// The description is line-oriented, one item a line, indented under its
// owner. Components are listed by instance name and lights by name, so the
// order they were added in does not count; viewpoints, proximity sensors,
// routes, paths and their positions keep their order, which matters in a
// world. Rotations are written in one canonical axis-angle form.
// databaseDifference compares numbers with a small relative tolerance
// (1e-5), so float noise from a text round trip (degrees and radians,
// quaternions and axis-angle) does not count. A component whose own
// transform is the identity is described as one without a transform: both
// leave it where its placement puts it.

#include <string>

class OvComponentDB;
class OvComponent;

// What a description leaves out: items that a file format does not carry.
enum OvDescribeOmit : unsigned {
  omitNothing = 0,
  omitAttachedLights = 1u << 0,
  omitExternalDatabases = 1u << 1,
  omitWorldBounds = 1u << 2,
  omitCollisionPoints = 1u << 3,
  omitGeometryFiles = 1u << 4,   // geometry file, parent model, signature, version,
                                 // behavior definition files
  omitBehaviorState = 1u << 5,   // activation and locale
  omitRouteEventTypes = 1u << 6,
  omitEnvironment = 1u << 7,     // ambient light and fog
  omitAmbientLight = 1u << 8,    // the environment's ambient colour, intensity and attenuation
  omitActionFields = 1u << 9,    // the fields of behaviors' actions
};

std::string describeDatabase(const OvComponentDB& db, unsigned omit = omitNothing);
std::string describeComponent(const OvComponent& component, unsigned omit = omitNothing);

// Empty when the descriptions are equal; otherwise the first differing
// lines of each, with their line numbers and a few lines of context.
std::string databaseDifference(const OvComponentDB& a, const OvComponentDB& b,
                               unsigned omit = omitNothing);
