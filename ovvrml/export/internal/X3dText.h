#pragma once
// The export scene as X3D text, in either encoding: one walk of the graph
// (DEF/USE, fields, routes, the profile the nodes need) that hands what it
// meets to an encoding.

#include "diag/Diagnostics.h"

#include <string>

namespace ovvrml::exporting {

struct ExportScene;

enum class X3dEncoding { classicVrml, xml };

// Routes that name no written node or field are left out with a warning.
std::string x3dText(const ExportScene& scene, X3dEncoding encoding, DiagnosticSink& sink);

}  // namespace ovvrml::exporting
