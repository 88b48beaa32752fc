#pragma once
// Shared by the tests of the VRML component and world files: a registry of
// its own (the keyword fixture registry with tests/data/vrmlfiles/registry
// over it), a folder for the files written, and the two independent VRML97
// readers that judge the files for plain browsers: Coin's own reader, and
// tovrmlx3d (Debian package view3dscene) when it is installed.

#include "WorldFixture.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "ovcp/ovofstream.h"
#include "ovcp/OvDatabaseDescription.h"
#include "vrmltext/OvComponentText.h"
#include "vrmltext/OvVrmlUrls.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>

#include <array>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace ovvrml;

namespace vrmltest {

namespace fs = std::filesystem;
using kwtest::captureConsole;
using kwtest::Console;

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// databaseDifference, with the image urls of the whole Backgrounds compared
// as the files they name: a world written elsewhere names them from there.
inline std::string differenceNamingFiles(OvComponentDB& a, OvComponentDB& b, unsigned omit = omitNothing) {
  std::vector<std::pair<OvComponentDB*, OvRef<SoVRMLBackground>>> given;
  for (OvComponentDB* db : {&a, &b}) {
    if (const SoVRMLBackground* background = db->getBackground()) {
      given.emplace_back(db, OvRef<SoVRMLBackground>(const_cast<SoVRMLBackground*>(background)));
      db->setBackground(backgroundWrittenIn(*background, "/").get());
    }
  }
  std::string difference = databaseDifference(a, b, omit);
  for (const auto& [db, background] : given) db->setBackground(background.get());
  return difference;
}

// What Coin's reader says while it reads the file (Inline and EXTERNPROTO
// files included): its errors and warnings, one a line; "" when silent.
// Coin keeps the prototypes of the files an EXTERNPROTO fetches for the
// rest of the process, where they shadow node classes of the same name
// (OvComponent, OvPart) in later Inventor reads, so it reads in a process
// of its own. The child ends its messages with a mark that says the read
// finished; its exit status is not asked (under valgrind it reports the
// memory it inherited and ended with _exit as lost, and exits with 99).
inline std::string coinReaderMessages(const fs::path& file) {
  static constexpr std::string_view finished = "\x04read finished\n";
  int channel[2];
  if (::pipe(channel) != 0) return "cannot make a pipe\n";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string messages;
    const auto collect = [](const SoError* error, void* data) {
      *static_cast<std::string*>(data) += std::string(error->getDebugString().getString()) + "\n";
    };
    SoReadError::setHandlerCallback(collect, &messages);
    SoDebugError::setHandlerCallback(collect, &messages);
    SoInput input;
    if (!input.openFile(file.string().c_str())) {
      messages += "cannot open " + file.string() + "\n";
    } else if (SoSeparator* root = SoDB::readAll(&input)) {
      root->ref();
      root->unref();
    } else {
      messages += "no scene\n";
    }
    messages += finished;
    for (std::size_t at = 0; at < messages.size();) {
      const ssize_t n = ::write(channel[1], messages.data() + at, messages.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string messages;
  std::array<char, 4096> buffer{};
  for (ssize_t n; (n = ::read(channel[0], buffer.data(), buffer.size())) > 0;)
    messages.append(buffer.data(), static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  if (child < 0 || !messages.ends_with(finished)) return messages + "the reading process failed\n";
  messages.resize(messages.size() - finished.size());
  return messages;
}

// The program tovrmlx3d, or "" when it is not installed.
inline std::string tovrmlx3d() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / "tovrmlx3d";
    std::error_code error;
    if (!dir.empty() && fs::is_regular_file(candidate, error)) return candidate.string();
  }
  return {};
}

// What tovrmlx3d writes to standard error converting the file (its warnings
// and errors), with its exit status when that is not 0.
inline std::string tovrmlx3dMessages(const std::string& program, const fs::path& file) {
  const std::string command = "'" + program + "' '" + file.string() + "' 2>&1 >/dev/null";
  std::string messages;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "cannot run " + program;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) messages.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (status != 0) messages += "exit status " + std::to_string(status) + "\n";
  return messages;
}

// Writes item in the mode the manipulator selects to a fresh stream on
// path, and gives the text.
template <class Item>
std::string modeText(const fs::path& path, ovofstream& (*mode)(ovofstream&), const Item& item) {
  {
    ovofstream out(path.string().c_str());
    out.setWriters(OvVrmlComponentLoader::vrmlWriters());
    out << mode << item;
  }
  return readFile(path);
}

class VrmlFiles : public kwtest::WorldRegistry {
protected:
  void SetUp() override {
    WorldRegistry::SetUp();
    fs::copy(fs::path(OVVRML_TEST_DATA) / "vrmlfiles" / "registry", root,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    out = root / "out";
    fs::create_directories(out);
  }

  // Loads a keyword world of tests/data/vrmlfiles into the database.
  void loadKeywordWorld(const std::string& name) {
    const Console console = captureConsole(
        [&] { ASSERT_EQ(loader.loadWorldFile(RWCString((fs::path(OVVRML_TEST_DATA) / "vrmlfiles" / name).string())), 1); });
    ASSERT_EQ(console.out + console.err, "");
  }

  // Calls save(component, file name) once per component type of the
  // database, with its first component and "Type.wrl".
  template <class Save>
  void forEachComponentType(Save save) {
    std::set<std::string> types;
    OvComponentIterator it(db, 0, "");
    while (OvComponent* c = it++)
      if (types.insert(c->getComponentName()).second) save(*c, ovvrmlcomponent::componentFileName(*c));
  }

  fs::path out;
};

}  // namespace vrmltest
