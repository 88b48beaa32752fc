/*
 * Turns the outcome of a staged set of output files into a result and a report, with a failed
 * commit becoming one error diagnostic. OvCompanionFiles gives a stream a file set of its own for
 * the extra files a save writes, unless the stream already has one.
 */
#include "componentloaders/internal/OvSaveFiles.h"

namespace ovvrml {

void ovReportWriteFailure(const OvWriteFailure& failure, DiagnosticSink& sink) {
  Diagnostic d;
  d.severity = Severity::error;
  d.code = failure.refused ? "write.refused" : "write.failed";
  d.file = failure.file;
  d.message = failure.reason;
  sink.report(d);
}

int ovCommitSave(OvFileSet& files, DiagnosticSink& sink) {
  if (files.commit()) return 1;
  ovReportWriteFailure(files.failure(), sink);
  return 0;
}

OvCompanionFiles::OvCompanionFiles(ovofstream& stream) : stream_(stream) {
  if (stream_.fileSet()) return;
  stream_.setFileSet(&own_);
  usesOwn_ = true;
}

OvCompanionFiles::~OvCompanionFiles() {
  if (usesOwn_) stream_.setFileSet(nullptr);
}

// With a borrowed set it gives 1 only when the stream is intact and the set has not failed, and
// leaves the commit to the set's owner. With its own set it detaches the set, then discards what
// was staged or commits it.
int OvCompanionFiles::finish(DiagnosticSink& sink) {
  stream_.flush();
  const bool whole = static_cast<bool>(stream_);
  if (!usesOwn_) return whole && !files().failed() ? 1 : 0;
  stream_.setFileSet(nullptr);
  usesOwn_ = false;
  // The stream's own failure is its owner's to report.
  if (!whole) {
    own_.discard();
    return 0;
  }
  return ovCommitSave(own_, sink);
}

std::string ovDescriptorName(int fd) { return "descriptor " + std::to_string(fd); }

}  // namespace ovvrml
