#pragma once
// The toolset's prototype declarations (data/ovextensions.wrl), built into
// the program: plain-VRML files refer to them as "ovextensions.wrl".

#include <string_view>

std::string_view ovextensionsText();
