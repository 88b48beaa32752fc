#pragma once
// Files written whole or not at all, alone or as a set.
//
//   OvFileSet files;
//   ovofstream& world = files.stage("out/lobby.wrl", "the world file");
//   world << ...;
//   files.stageText("out/ovextensions.wrl", text, "ovextensions.wrl");
//   if (!files.commit()) complain(files.failure().file, files.failure().reason);
//
// Each staged file is written to a temporary file of its own in its
// target's folder (".<name>.<random>.tmp", made with O_EXCL). commit()
// flushes, checks, syncs and closes every one; only when all are whole does
// it rename them over their targets (the first one staged last, so that a
// reader that follows the first file's references finds them new). When
// anything failed, every temporary file is removed and no target is
// touched; a rename that fails puts back what the renames before it
// replaced (from hard links made just before). After the renames each
// folder is synced once, so that a save that said yes survives a crash.
// Concurrent sets writing one target leave it whole: the last rename wins.
//
// What a target may be, checked when it is staged (the set then fails and
// writes nothing):
//   - absent, or a regular file we may write (its permission bits carry
//     over to the new file);
//   - a symbolic link that leads, link by link, to one of those inside the
//     folder that holds the link (or below it): the file it leads to is
//     replaced, the links stay. A link that leads elsewhere, or to a device,
//     pipe or folder, is refused;
//   - not a device, pipe, socket or folder: those are refused, never
//     written into or removed;
//   - a name the folder can hold (not longer than its name limit);
//   - not a target staged already in the same set: a save whose files
//     would overwrite each other is refused as a whole.
// Nothing but the set's own temporary files is ever removed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ovofstream;

struct OvWriteFailure {
  std::string file;    // the target, as it was given
  std::string reason;  // "File too large", "refused: ..."
  bool refused = false;  // true when nothing was attempted (see above)
};

class OvFileSet {
public:
  OvFileSet();
  // Discards what was not committed.
  ~OvFileSet();
  OvFileSet(const OvFileSet&) = delete;
  OvFileSet& operator=(const OvFileSet&) = delete;

  // A stream on a new temporary file for target; what it holds replaces
  // target at commit. `role` names the file in messages ("the world
  // file"). When target cannot be staged, the set fails and the stream is
  // in a failed state (writing to it does nothing).
  ovofstream& stage(std::string_view target, std::string_view role = "a file");
  // The same for a file whose text is known.
  void stageText(std::string_view target, std::string_view text, std::string_view role = "a file");
  // The same, giving the temporary file's descriptor (owned by the set) to
  // a writer of its own; -1 when target cannot be staged. The writer
  // reports its own failures with fail().
  int stageDescriptor(std::string_view target, std::string_view role = "a file");

  // Records a failure found by the writer: commit then discards all.
  void fail(std::string file, std::string reason);
  bool failed() const { return failure_.has_value(); }
  // The first failure (empty when none).
  const OvWriteFailure& failure() const;
  // The number of files staged so far.
  std::size_t size() const { return entries_.size(); }

  // Finishes every staged file and renames them over their targets when
  // all are whole (true), else removes every temporary file (false, with
  // failure() saying which file and why). A set commits once.
  bool commit();
  // Removes every temporary file; the set has failed when it was not
  // committed before.
  void discard();

private:
  struct Entry;
  bool finish(Entry& entry);
  bool renameAll();
  void removeTemporaries();
  Entry* prepare(std::string_view target, std::string_view role);
  ovofstream& deadStream();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::unique_ptr<ovofstream> dead_;  // the stream of a target that could not be staged
  std::optional<OvWriteFailure> failure_;
  bool done_ = false;
};
