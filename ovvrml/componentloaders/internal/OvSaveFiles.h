#pragma once
// How the VRML writers save: every file of one save is staged in one
// OvFileSet and put in place with the others or not at all; a failure
// goes to the loader's diagnostics sink and the save gives 0.
//
//   int saveX(const RWCString& fileName) {
//     OvFileSet files;
//     writeX(files.stage(fileName.view(), "the world file"));  // companions join files
//     return ovCommitSave(files, sink);
//   }
//
// A writer that writes files beside its stream's file (the implementation
// file, navigation-path files) stages them in the stream's set
// (ovofstream::fileSet()), so that they are put in place with it. A stream
// without a set (made by the caller on a path or a descriptor) gets one of
// its own for them, committed when the writer is done and the stream is
// still good (OvCompanionFiles).

#include "diag/Diagnostics.h"
#include "ovcp/OvFileSet.h"
#include "ovcp/ovofstream.h"

#include <string>
#include <string_view>
#include <utility>

namespace ovvrml {

// "write.refused" (the save was refused before it wrote anything: a
// special file, a link out of its folder, two files of one name) or
// "write.failed", with the file and the reason.
void ovReportWriteFailure(const OvWriteFailure& failure, DiagnosticSink& sink);

// Commits files: 1, or 0 after reporting what failed.
int ovCommitSave(OvFileSet& files, DiagnosticSink& sink);

// The set for the files a writer puts beside stream's file, while it
// lives: the stream's own set, else one made here.
class OvCompanionFiles {
public:
  explicit OvCompanionFiles(ovofstream& stream);
  ~OvCompanionFiles();
  OvCompanionFiles(const OvCompanionFiles&) = delete;
  OvCompanionFiles& operator=(const OvCompanionFiles&) = delete;

  OvFileSet& files() { return *stream_.fileSet(); }
  // 1 when the stream's text is whole so far and the companions are in
  // place (a set of its own, committed now) or staged without a failure
  // (the stream's set, which its owner commits); 0 otherwise, reported
  // when the set is this one's.
  int finish(DiagnosticSink& sink);

private:
  ovofstream& stream_;
  OvFileSet own_;
  bool usesOwn_ = false;
};

// A save to a caller's descriptor: write(stream) writes the text; the
// files beside it are put in place only when the descriptor took the whole
// text. `name` names the descriptor in a report.
template <class Write>
int ovSaveToDescriptor(int fd, std::string_view name, DiagnosticSink& sink, Write&& write) {
  ovofstream stream(fd);
  OvFileSet companions;
  stream.setFileSet(&companions);
  std::forward<Write>(write)(stream);
  stream.flush();
  if (!stream) companions.fail(std::string(name), stream.errorText());
  stream.setFileSet(nullptr);
  return ovCommitSave(companions, sink);
}

// "descriptor 5", for reports of saves to a descriptor.
std::string ovDescriptorName(int fd);

}  // namespace ovvrml
