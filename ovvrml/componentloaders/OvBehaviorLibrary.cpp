// Behavior libraries (".beh") in OvComponentLoader: loading one behavior
// definition, the scanners that skip or read blocks, and library
// validation.

#include "componentloaders/OvComponentLoader.h"

#include "componentloaders/internal/OvKeywordLoad.h"
#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistryLoader.h"

#include <fstream>
#include <optional>

namespace ovvrml {

// Searches the library file for the first behavior whose name equals behaviorName exactly and
// reads only that behavior's block. LIBRARY header blocks are parsed and then dropped, and the
// blocks of other behaviors are skipped without reading their values. The search stops at the
// first match, so a later behavior with the same name is never read. If no name matches, the
// default OvBehavior made on the next line is returned. The last two arguments are ignored.
OvBehavior OvComponentLoader::loadBehavior(const char* libraryFile, const char* behaviorName, const char*,
                                           const char*) {
  return runLoad(OvBehavior(), maxSubcomponents, [&] {
    OvBehavior behavior;
    const RWCString wanted(behaviorName);
    // A file that cannot be opened reads as an empty one.
    std::ifstream in(libraryFile ? libraryFile : "", std::ios::in);
    // The library's lines are its own; the component file being read, if
    // any, counts on after it.
    const LoadContext::FileScope file(load(), libraryFile ? libraryFile : "");
    // The destructor puts the caller's line count, report code and stream back whether the lambda
    // returns or throws. This lets a component file that asked for this behavior go on reporting
    // its own line numbers after the library has been read.
    struct Resume {
      OvComponentLoader& loader;
      int lines;
      std::string_view code;
      std::istream* stream;
      ~Resume() {
        loader.lineCount_ = lines;
        loader.reportCode_ = code;
        loader.stream_ = stream;
      }
    } resume{*this, lineCount_, reportCode_, stream_};
    // Resetting the count makes diagnostics from the library count from its own first line.
    lineCount_ = 0;
    reportCode_ = "keyword.behavior";
    OvKeywordReader lines = reader(in);
    bool found = false;
    while (!found && lines.nextKeyword()) {
      // An unknown keyword throws inside parsingError, so the dereference below is reached only
      // when a token was found.
      const std::optional<BehaviorLibraryToken_t> keyword = behaviorLibraryKeywords.find(token.view());
      if (!keyword) parsingError(nullptr);
      if (*keyword == BehaviorLibraryToken_t::Library) {
        parseBehaviorLibDef(in);
        continue;
      }
      // The only other top-level keyword is NAME, and its value on the same line is the behavior's
      // name.
      if (!lines.nextValue()) parsingError("Missing behavior name value in behavior library");
      // Behavior names keep their case.
      if (token == wanted) {
        behavior = parseBehaviorDef(in);
        behavior.setDefinitionFilename(libraryFile);
        behavior.setGlobalName(wanted);
        found = true;
      } else if (!consumeBehaviorDefBlock(in)) {
        parsingError("****ERROR**** OvComponentLoader-Could not find end of behavior def block while "
                     "parsing behavior library");
      }
    }
    return behavior;
  });
}

// Reads one behavior block and asks the database for the matching behavior. EVENT values are
// collected in order, and for any other repeated keyword the last value wins. MODULE and CALLBACK
// are required. Without a database no lookup is made, and the default behavior must itself be
// valid to pass the check at the end.
OvBehavior OvComponentLoader::parseBehaviorDef(std::ifstream& in) {
  RWCString module;
  RWCString callback;
  RWCString initCallback;
  RWCString finiCallback;
  RWTValSlist<RWCString> events;
  OvBehavior::Dependencies dependencies;
  reader(in).readBody(
      behaviorDefKeywords,
      [&](BehaviorDefToken_t keyword) {
        switch (keyword) {
        case BehaviorDefToken_t::Module: module = token; break;
        case BehaviorDefToken_t::Callback: callback = token; break;
        case BehaviorDefToken_t::InitCallback: initCallback = token; break;
        case BehaviorDefToken_t::FiniCallback: finiCallback = token; break;
        case BehaviorDefToken_t::Event: events.append(token); break;
        case BehaviorDefToken_t::Dependencies: parseBehaviorDepend(in, dependencies); break;
        case BehaviorDefToken_t::End: break;
        }
      },
      {}, BehaviorDefToken_t::Dependencies);
  if (callback.isNull() || module.isNull())
    parsingError("****ERROR**** OvComponentLoader-Callback or Module specification missing.");
  OvBehavior behavior;
  if (db) behavior = db->getBehavior(module, callback, initCallback, finiCallback, events, dependencies);
  if (!behavior.isValid()) parsingError("Could not find behavior");
  return behavior;
}

// Each PART or ATTRIBUTE line in the nested DEPENDENCIES block passes its value on, in order,
// until END.
void OvComponentLoader::parseBehaviorDepend(std::ifstream& in, OvBehavior::Dependencies& dependencies) {
  reader(in).readBody(behaviorDependKeywords, [&](BehaviorDependToken_t keyword) {
    if (keyword == BehaviorDependToken_t::Part) dependencies.addPart(token);
    if (keyword == BehaviorDependToken_t::Attribute) dependencies.addAttribute(token);
  });
}

// The handler does nothing, but readBody still checks each keyword and each value, so a malformed
// header still stops the load.
void OvComponentLoader::parseBehaviorLibDef(std::ifstream& in) {
  // The library's name, signature and version are not kept.
  reader(in).readBody(behaviorLibDefKeywords, [](BehaviorLibDefToken_t) {}, {nullptr, "Missing value"});
}

// Skips a behavior block without keeping its values and skips any nested DEPENDENCIES block too.
// The scan goes on only if that nested block reached its END. The result is 1 only when the outer
// END is reached.
int OvComponentLoader::consumeBehaviorDefBlock(std::ifstream& in) {
  const OvScanEnd end = OvKeywordScanner(in)
                            .scanBody(behaviorDefKeywords, false, [&](BehaviorDefToken_t keyword) {
                              return keyword != BehaviorDefToken_t::Dependencies ||
                                     consumeBehaviorDependencyBlock(in) != 0;
                            });
  return end == OvScanEnd::end ? 1 : 0;
}

int OvComponentLoader::consumeBehaviorDependencyBlock(std::ifstream& in) {
  const OvScanEnd end = OvKeywordScanner(in)
                            .scanBody(behaviorDependKeywords, false, [](BehaviorDependToken_t) { return true; });
  return end == OvScanEnd::end ? 1 : 0;
}

int OvComponentLoader::findBehaviorLibDefBlock(std::ifstream& in) {
  return OvKeywordScanner(in)
      .findKeyword(behaviorLibraryKeywords, BehaviorLibraryToken_t::Library);
}

int OvComponentLoader::extractBehaviorLibDef(std::ifstream& in, RWCString& name, RWCString& version) {
  return OvKeywordScanner(in)
      .extractNameAndVersion(behaviorLibDefKeywords, name, version);
}

// Returns 1 only if all of these hold: the registry knows the library, its file opens and has a
// LIBRARY block with both NAME and VERSION, and both match the arguments ignoring case. A null
// version is compared as "", so a declared "1.0" checked with a null version gives 0. Inside a
// load, the load's registry is searched.
int OvComponentLoader::validateBehaviorLibrary(const char* libraryName, const char* version) {
  OvRegistryInfo info;
  if (!libraryName || !OvRegistryLoader(context_.to ? context_.to->registry() : registry()).GetBehavior(libraryName, info))
    return 0;
  std::ifstream in(info.GetLocalPath().c_str(), std::ios::in);
  if (!in || !findBehaviorLibDefBlock(in)) return 0;

  RWCString declaredName;
  RWCString declaredVersion;
  OvKeywordScanner block(in);
  // If NAME or VERSION appears more than once, the later value wins.
  const OvScanEnd end = block.scanBody(behaviorLibDefKeywords, true, [&](BehaviorLibDefToken_t keyword) {
    if (keyword == BehaviorLibDefToken_t::Name) declaredName = block.token();
    if (keyword == BehaviorLibDefToken_t::Version) declaredVersion = block.token();
    return true;
  });
  // The block's END line or the end of the file closes it.
  if (end == OvScanEnd::rejected || declaredName.isNull() || declaredVersion.isNull()) return 0;
  return ovEqualsIgnoreCase(declaredName.view(), libraryName) &&
                 ovEqualsIgnoreCase(declaredVersion.view(), version ? version : "")
             ? 1
             : 0;
}

}  // namespace ovvrml
