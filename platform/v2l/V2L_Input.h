#pragma once
// The bytes a V2L_Loader reads: a file (gzip-compressed files, recognised by
// their first bytes, are decompressed) or a buffer in memory.
//
// A compressed file may hold at most inflateLimit() bytes once decompressed
// (256 MiB unless setInflateLimit says otherwise): a few kilobytes of gzip
// can hold gigabytes of blanks. Past the limit, decompressing stops and the
// contents are empty, problem() saying why. open() decompresses only the
// start of a compressed file, for headerLine(); the whole of it is
// decompressed once, when a loader reads it.
//
// The same input also fetches the files that EXTERNPROTO declarations name.
// By default they are read from the local file system; setFetcher replaces
// that, for example with files held in memory.

#include "v2l/Std_CString.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace v2l {
class Session;
}

class V2L_Input {
public:
  // Gives the raw bytes of the file at `path`, or false when there is none.
  using Fetcher = std::function<bool(const std::string& path, std::string& bytes)>;

  V2L_Input();
  ~V2L_Input();
  V2L_Input(const V2L_Input&) = delete;
  V2L_Input& operator=(const V2L_Input&) = delete;

  // Opens a file; nonzero when it could be opened and read. Closes what
  // was open before.
  int open(const Std_CString& path);
  // Opens a copy of `bytes`, named `name` in messages; EXTERNPROTO names
  // in it are relative to the folder of `name`.
  int openBuffer(std::string_view bytes, const Std_CString& name = "<memory>");
  // Releases everything that is open. Called once reading is over.
  void closeAll();

  bool isOpen() const;
  // The name given to open or openBuffer.
  const Std_CString& name() const;
  // The first line, without its line end ("" when nothing is open).
  std::string_view headerLine() const;
  // The whole (decompressed) contents; empty, with problem() saying why,
  // when they cannot be had.
  std::string_view contents() const;
  std::string_view problem() const;

  void setFetcher(Fetcher fetcher);
  // Reads `path` through the fetcher, decompressing gzip data; false when
  // there is none, or it is damaged or past the limit.
  bool fetch(const std::string& path, std::string& bytes) const;

  static constexpr std::size_t defaultInflateLimit = std::size_t{256} << 20;
  std::size_t inflateLimit() const;
  // For this input's files from the next open() on.
  void setInflateLimit(std::size_t bytes);

private:
  friend class v2l::Session;
  // The reader is done with the bytes before `offset`: a mapped file gives
  // their memory back (they stay readable).
  void releaseBefore(std::size_t offset) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// While one lives, on its thread, a compressed file opened again (the same
// file, unchanged) is not decompressed again: a world whose components
// all name one compressed geometry file decompresses it once. Loaders open
// one for each load; one opened inside another adds nothing.
class V2L_InputCache {
public:
  V2L_InputCache();
  ~V2L_InputCache();
  V2L_InputCache(const V2L_InputCache&) = delete;
  V2L_InputCache& operator=(const V2L_InputCache&) = delete;

private:
  friend class V2L_Input;
  struct Files;
  std::unique_ptr<Files> files_;  // null when one was open already
};
