/*
 * Holds the fixed banner text written after a VRML file's header line and writes a WorldInfo block
 * to an ovofstream. The banner is one string of twenty newline-terminated comment lines, so it can
 * be streamed in a single insertion.
 */
#include "componentloaders/OvVrmlFileText.h"

#include "ovcp/ovofstream.h"

#include <iomanip>
#include <iostream>

namespace ovvrml {

// Lines 1 to 20; all but 2, 3 and 5 are 72 characters long.
const char fileBanner[] =
    "#-----------------------------------------------------------------------\n"
    "# Orvane toolset: VRML 2.0 file\n"
    "# Written by ovvrml, the toolset's VRML 2.0 component and world library\n"
    "#-----------------------------------------------------------------------\n"
    "#\n"
    "#***********************************************************************\n"
    "#***********************************************************************\n"
    "#****                                                               ****\n"
    "#****                         !!!!WARNING!!!!                       ****\n"
    "#****                                                               ****\n"
    "#****                                                               ****\n"
    "#****   This file was written by the Orvane toolset, which reads    ****\n"
    "#****   it back. Edit it only with care: keep its structure, its    ****\n"
    "#****   names and the prototype declarations it refers to. A file   ****\n"
    "#****   that no longer reads cannot be loaded, and changes made     ****\n"
    "#****   by hand are lost when the toolset saves it again.           ****\n"
    "#****                                                               ****\n"
    "#****                                                               ****\n"
    "#***********************************************************************\n"
    "#***********************************************************************\n";

// Writes the block line by line: the opening brace, the title and info lines, the closing brace,
// then an empty line that separates the block from what follows.
void writeWorldInfo(ovofstream& out, std::string_view title, std::string_view info) {
  out << "WorldInfo {" << ovcp::endl;
  // std::left persists on the stream, but setw applies to one insertion only. "title " is
  // therefore padded to ten columns here, and the width must be set again for the info line.
  out << "  " << std::setiosflags(std::ios::left) << std::setw(10) << "title " << ovvrmltext::quoted(title)
      << std::endl;
  // With left adjustment still set, "info  " is padded to ten columns, so both quoted values start
  // in the same column.
  out << "  " << std::setw(10) << "info  " << ovvrmltext::quoted(info) << std::endl;
  out << "}" << ovcp::endl;
  out << ovcp::endl;
}

}  // namespace ovvrml
