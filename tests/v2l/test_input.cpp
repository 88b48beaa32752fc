// Inputs: files and buffers, gzip by magic bytes, and the file kinds that
// the header line tells.
#include "v2l/GzipForTests.h"
#include "v2l/ParseHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using v2ltest::parse;

namespace {

// One header line and the 0 or 1 that isWorldFile, isComponentFile and isBehaviorsFile are each
// expected to answer for it.
struct KindCase {
  const char* header;
  int world, component, behaviors;
};

// By these rows, the marker after "#VRML V2.0 utf8" is matched without regard to case or extra
// blanks and tabs, "Ov" counts like "Orvane", Implementation counts as a component, Geometry and
// Navigation Path are no kind, and a header with no marker or an unrelated comment is a world;
// other versions, other formats and an empty line are none.
const KindCase kindCases[] = {
    {"#VRML V2.0 utf8", 1, 0, 0},
    {"#VRML V2.0 utf8 CosmoWorlds V1.0", 1, 0, 0},
    {"#VRML V2.0 utf8 #Orvane World", 1, 0, 0},
    {"#VRML V2.0 utf8 #Orvane Component", 0, 1, 0},
    {"#VRML V2.0 utf8 #Orvane Implementation", 0, 1, 0},
    {"#VRML V2.0 utf8 #Ov Component", 0, 1, 0},
    {"#VRML V2.0 utf8\t#orvane   component  ", 0, 1, 0},
    {"#VRML V2.0 utf8 #Orvane Behaviors", 0, 0, 1},
    {"#VRML V2.0 utf8 #Orvane Geometry", 0, 0, 0},
    {"#VRML V2.0 utf8 #Orvane Navigation Path", 0, 0, 0},
    {"#VRML V2.0 utf8 # just a comment", 1, 0, 0},
    {"#VRML V1.0 ascii", 0, 0, 0},
    {"#X3D V3.0 utf8", 0, 0, 0},
    {"", 0, 0, 0},
};

class FileKind : public testing::TestWithParam<KindCase> {};

TEST_P(FileKind, ComesFromTheHeaderLine) {
  const KindCase& c = GetParam();
  V2L_Input input;
  // The header is followed by CR LF, so the next check shows that headerLine() drops the line end
  // but keeps trailing blanks, as in the "component  " row.
  ASSERT_TRUE(input.openBuffer(std::string(c.header) + "\r\nGroup {}\n"));
  EXPECT_EQ(input.headerLine(), c.header);
  V2L_Loader loader;
  EXPECT_EQ(loader.isWorldFile(input), c.world) << c.header;
  EXPECT_EQ(loader.isComponentFile(input), c.component) << c.header;
  EXPECT_EQ(loader.isBehaviorsFile(input), c.behaviors) << c.header;
}

INSTANTIATE_TEST_SUITE_P(Headers, FileKind, testing::ValuesIn(kindCases));

TEST(FileKind, NothingOpenIsNoKind) {
  V2L_Input input;
  V2L_Loader loader;
  // The open result is ignored: the path does not exist, and the kinds must still answer 0 instead
  // of failing.
  input.open("/nonexistent.wrl");
  EXPECT_EQ(loader.isWorldFile(input), 0);
  EXPECT_EQ(loader.isComponentFile(input), 0);
  EXPECT_EQ(loader.isBehaviorsFile(input), 0);
  input.openBuffer("#VRML V2.0 utf8\n");
  // closeAll after a successful buffer open must also leave no kind.
  input.closeAll();
  EXPECT_EQ(loader.isWorldFile(input), 0);
}

// Scratch directory under the system temp directory, named after the process id, so every TempDir
// in one process names the same directory; the destructor removes it with everything in it, so
// only one should be alive at a time.
class TempDir {
public:
  TempDir() : path_(std::filesystem::temp_directory_path() / ("v2l_input_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string write(const std::string& name, const std::string& bytes) const {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the path is returned and opened.
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return (path_ / name).string();
  }

private:
  std::filesystem::path path_;
};

TEST(Input, GzipIsFoundByItsFirstBytes) {
  TempDir dir;
  const std::string text = "#VRML V2.0 utf8 #Orvane Component\nTransform { translation 1 2 3 }\n";
  // All three names hold gzip bytes; only one ends in .gz, so the kind and the parse must come
  // from the content, not from the name.
  for (const char* name : {"packed.wrl.gz", "plain-name.wrl", "world.wrz"}) {
    V2L_Input input;
    ASSERT_TRUE(input.open(dir.write(name, v2ltest::gzip(text)).c_str()));
    V2L_Loader loader;
    EXPECT_EQ(loader.isComponentFile(input), 1) << name;
    Std_List<V2L_Node*> nodes;
    ASSERT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::success) << name;
    // A translation z of 3 shows the decompressed text, not the packed bytes, was parsed.
    EXPECT_EQ(nodes.front()->field("translation")->value().sfVec3f->z(), 3);
    // The tree is released before the next name's loader and input go out of scope.
    loader.purge();
  }
  auto fromMemory = parse(v2ltest::gzip(text));
  EXPECT_EQ(fromMemory->result, V2L_Loader::success);
}

TEST(Input, DamagedGzipIsAnError) {
  std::string packed = v2ltest::gzip("#VRML V2.0 utf8\nGroup {}\n");
  // Halving the compressed bytes cuts the stream short; the error is put at 1:1 of the name the
  // parse helper gives the buffer.
  packed.resize(packed.size() / 2);
  auto p = parse(packed);
  EXPECT_EQ(p->error, "test.wrl:1:1: error: damaged gzip data\n");
}

TEST(Input, FileIsReadWhenTheLoaderNeedsIt) {
  TempDir dir;
  const std::string path = dir.write("a.wrl", "#VRML V2.0 utf8 #Orvane World\nGroup {}\n");
  V2L_Input input;
  ASSERT_EQ(input.open(path.c_str()), 1);
  EXPECT_EQ(input.name(), path.c_str());
  EXPECT_EQ(input.headerLine(), "#VRML V2.0 utf8 #Orvane World");
  // 39 is the 30 bytes of the header line with its newline plus the 9 of "Group {}\n", available
  // right after open, before any read.
  EXPECT_EQ(input.contents().size(), 39u);
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  EXPECT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::success);
  // closeAll drops the bytes as well: contents() is empty afterwards.
  input.closeAll();
  EXPECT_FALSE(input.isOpen());
  EXPECT_TRUE(input.contents().empty());
}

TEST(Input, TreeOutlivesTheInputUntilPurge) {
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  {
    V2L_Input input;
    // The title is longer than a small-string buffer, so it must live in storage of its own; the
    // checks below run after this input is destroyed.
    input.openBuffer("#VRML V2.0 utf8\nDEF Lamp WorldInfo { title \"a title longer than any small-string buffer\" }");
    ASSERT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::success);
  }
  EXPECT_EQ(nodes.front()->name(), "Lamp");
  EXPECT_EQ(*nodes.front()->field("title")->value().sfString, "a title longer than any small-string buffer");
  // A copy taken before purge must stay valid after the tree it came from is freed.
  Std_CString copy = nodes.front()->name();
  loader.purge();
  EXPECT_EQ(copy, "Lamp");
}

}  // namespace

namespace {

// Mapped files give their pages back while they are read; what is behind
// stays readable (for error positions, for instance).
TEST(Input, LargeAndPageSizedFiles) {
  TempDir dir;
  std::string big = "#VRML V2.0 utf8\nCoordinate { point [\n";
  while (big.size() < (9u << 20)) big += "0.125 0.25 0.5,\n";
  const std::string good = dir.write("big.wrl", big + "] }\n");
  const std::string bad = dir.write("bad.wrl", big + "] }\nFoo {}\n");
  std::size_t lines = 0;
  for (char c : big) lines += c == '\n';

  for (const auto& [path, ok] : {std::pair{good, true}, std::pair{bad, false}}) {
    V2L_Input input;
    ASSERT_TRUE(input.open(path.c_str()));
    V2L_Loader loader;
    Std_List<V2L_Node*> nodes;
    // Errors go to stderr; capturing it lets the error text be compared and shown when the good
    // file fails.
    testing::internal::CaptureStderr();
    const int result = loader.read(input, &nodes, nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    if (ok) {
      ASSERT_EQ(result, V2L_Loader::success) << err;
      EXPECT_GT(nodes.front()->field("point")->value().mfVec3f->size(), 300000u);
    } else {
      EXPECT_EQ(err, path + ":" + std::to_string(lines + 2) +
                         ":1: error: unknown node type \"Foo\" (no PROTO or EXTERNPROTO declares it)\n");
    }
    loader.purge();
  }

  // A file that fills whole pages is read rather than mapped.
  std::string paged = "#VRML V2.0 utf8\nWorldInfo { title \"";
  // The 3 is the closing quote, blank and brace, so the whole file is exactly 9 MiB, that is 2304
  // pages of 4096 bytes, as the next assertion checks.
  const std::size_t titleSize = (9u << 20) - paged.size() - 3;
  paged += std::string(titleSize, 'x') + "\" }";
  ASSERT_EQ(paged.size() % 4096, 0u);
  V2L_Input input;
  ASSERT_TRUE(input.open(dir.write("paged.wrl", paged).c_str()));
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  ASSERT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::success);
  // The full title length shows the read reached the last page.
  EXPECT_EQ(nodes.front()->field("title")->value().sfString->length(), titleSize);
}

// Compressed files: decompressed at most to the limit, with a clear error
// past it; only their start for the file kind; once per load when a cache
// is open.
struct GzipCase {
  const char* label;
  // The text is the 16-byte header line, these blanks and the 9-byte "Group {}\n", so it holds
  // blanks + 25 bytes.
  std::size_t blanks;  // after the header line, before a Group
  std::size_t limit;
  const char* error;  // empty: the file loads
};

// With 4096 - 25 blanks the text is exactly 4096 bytes and loads; with 4096 - 24 it is 4097, one
// byte past. The bomb's 8 MiB of blanks against a 1 MiB limit shows a limit in whole MiB is
// written that way in the message.
const GzipCase gzipCases[] = {
    {"within the limit", 1000, 4096, ""},
    {"as large as the limit", 4096 - 25, 4096, ""},
    {"a byte past the limit", 4096 - 24, 4096,
     "error: decompressed, the file holds more than 4096 bytes, the most a compressed file may hold"},
    {"a bomb of blanks", std::size_t{8} << 20, std::size_t{1} << 20,
     "error: decompressed, the file holds more than 1 MiB, the most a compressed file may hold"},
};

class GzipLimit : public testing::TestWithParam<GzipCase> {};

TEST_P(GzipLimit, DecompressesUpToTheLimit) {
  const GzipCase& c = GetParam();
  TempDir dir;
  const std::string text = "#VRML V2.0 utf8\n" + std::string(c.blanks, ' ') + "Group {}\n";
  const std::string path = dir.write("packed.wrz", v2ltest::gzip(text));
  // File and buffer take the same limit; the buffer is given the file's path as its name so both
  // errors carry the same prefix.
  for (const bool fromFile : {true, false}) {
    V2L_Input input;
    // The limit is set before opening, since decompression may already start in open.
    input.setInflateLimit(c.limit);
    ASSERT_TRUE(fromFile ? input.open(path.c_str()) : input.openBuffer(v2ltest::gzip(text), path.c_str()));
    V2L_Loader loader;
    Std_List<V2L_Node*> nodes;
    testing::internal::CaptureStderr();
    const int result = loader.read(input, &nodes, nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    if (*c.error) {
      EXPECT_EQ(result, V2L_Loader::invalidFile) << c.label;
      EXPECT_EQ(err, path + ":1:1: " + c.error + "\n") << c.label;
    } else {
      EXPECT_EQ(result, V2L_Loader::success) << c.label << err;
      EXPECT_EQ(nodes.size(), 1u) << c.label;
    }
    loader.purge();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GzipLimit, testing::ValuesIn(gzipCases));

TEST(Input, DefaultLimitOfCompressedFiles) {
  V2L_Input input;
  // 256 MiB is 268435456 bytes; a new input starts with the public default.
  EXPECT_EQ(input.inflateLimit(), std::size_t{256} << 20);
  EXPECT_EQ(V2L_Input::defaultInflateLimit, std::size_t{256} << 20);
}

// The kind of a compressed file comes from its start: a file damaged
// further on still tells its kind, and the damage is found when it is read.
TEST(Input, KindOfACompressedFileComesFromItsStart) {
  TempDir dir;
  std::string text = "#VRML V2.0 utf8 #Orvane Component\n";
  // 20000 lines make the packed stream long enough that two thirds of it still hold the whole
  // header line.
  for (int i = 0; i < 20000; ++i) text += "Transform { translation " + std::to_string(i) + " 0 0 }\n";
  std::string packed = v2ltest::gzip(text);
  packed.resize(packed.size() * 2 / 3);
  V2L_Input input;
  ASSERT_TRUE(input.open(dir.write("cut.wrl.gz", packed).c_str()));
  EXPECT_EQ(input.headerLine(), "#VRML V2.0 utf8 #Orvane Component");
  V2L_Loader loader;
  EXPECT_EQ(loader.isComponentFile(input), 1);
  Std_List<V2L_Node*> nodes;
  testing::internal::CaptureStderr();
  // Only the full read meets the cut and fails, with result invalidFile.
  EXPECT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::invalidFile);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("error: damaged gzip data"), std::string::npos);
}

// Inside a V2L_InputCache, a compressed file is decompressed at its first
// open only: changed on disk behind the cache's back (same size and time),
// it still reads as it was. Outside one, each open reads it anew.
TEST(Input, ACompressedFileIsDecompressedOncePerCache) {
  TempDir dir;
  const std::string first = v2ltest::gzip("#VRML V2.0 utf8\nWorldInfo { title \"first\" }\n");
  const std::string second = v2ltest::gzip("#VRML V2.0 utf8\nWorldInfo { title \"other\" }\n");
  // "first" and "other" have the same length, and equal compressed sizes are asserted so that the
  // replaced file cannot be told apart by size.
  ASSERT_EQ(first.size(), second.size());
  const std::string path = dir.write("once.wrz", first);
  // The times of the first write, restored after the replacement so the file also looks unchanged
  // by its times.
  struct stat was {};
  ASSERT_EQ(stat(path.c_str(), &was), 0);
  // Opens, reads and purges with a fresh input and loader each call, so only the cache can carry
  // the old text from one call to the next; it gives an empty title when no node was read.
  auto title = [&] {
    V2L_Input input;
    V2L_Loader loader;
    Std_List<V2L_Node*> nodes;
    EXPECT_TRUE(input.open(path.c_str()));
    EXPECT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::success);
    std::string t = nodes.empty() ? "" : nodes.front()->field("title")->value().sfString->str();
    loader.purge();
    return t;
  };
  auto replace = [&] {
    dir.write("once.wrz", second);
    // Puts back the access and modification times recorded after the first write.
    const timespec times[2] = {was.st_atim, was.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  {
    const V2L_InputCache cache;
    EXPECT_EQ(title(), "first");
    replace();
    EXPECT_EQ(title(), "first");
    // A second, nested cache does not start over: the first open already made stays in force.
    const V2L_InputCache inner;  // adds nothing
    EXPECT_EQ(title(), "first");
  }
  // With both caches gone, the open decompresses anew and sees the replaced bytes.
  EXPECT_EQ(title(), "other");
}

}  // namespace
