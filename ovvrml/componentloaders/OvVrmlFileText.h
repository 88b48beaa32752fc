#pragma once
// The fixed text that every VRML file the library writes carries: the file
// banner after the header line, and the WorldInfo block.

#include <string_view>

class ovofstream;

namespace ovvrml {

// 20 comment lines, each ending in a newline.
extern const char fileBanner[];

// "WorldInfo {", the title and info lines ("title " and "info  " left in
// ten columns, then the text between double quotes, escaped), "}" and an
// empty line. Left adjustment stays set on the stream.
void writeWorldInfo(ovofstream& out, std::string_view title, std::string_view info);

}  // namespace ovvrml
