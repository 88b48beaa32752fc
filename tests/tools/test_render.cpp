// ovvrml render on the example world: the picture's size, the world's
// background around it, the world in the middle, the same picture every
// time; the options, and what goes wrong.

#include "ProgramFixture.h"

#include "render/Image.h"

#include <fstream>
#include <string>
#include <vector>

namespace tooltest {
namespace {

using ::testing::HasSubstr;
using ovvrml::render::Image;
using ovvrml::render::Rgb;

// The gallery's Background: 0.55 0.65 0.8.
constexpr Rgb galleryBackground{140, 166, 204};

class Render : public Program {
protected:
  // Renders the example world with the extra arguments into work/name and
  // reads the picture back.
  Image render(const std::string& name, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"render", example("gallery.wrl"), name, "--accept-behaviors"};
    args.insert(args.end(), extra.begin(), extra.end());
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::string error;
    Image image = ovvrml::render::readPng(work / name, error);
    EXPECT_EQ(error, "");
    return image;
  }
};

// Pixels of the middle third of the picture (in both directions) that
// are not of the colour.
int middleOtherThan(const Image& image, const Rgb& color) {
  int count = 0;
  for (int y = image.height / 3; y < 2 * image.height / 3; ++y)
    for (int x = image.width / 3; x < 2 * image.width / 3; ++x) count += image.at(x, y) != color;
  return count;
}

TEST_F(Render, ExampleWorldFromItsFirstViewpoint) {
  const Image image = render("gallery.png");
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}})
    EXPECT_EQ(image.at(x, y), galleryBackground) << x << "," << y;
  // The room stands low in front of the entrance: the chair and the bench
  // fill part of the middle, the lamp stands left of it.
  EXPECT_GT(middleOtherThan(image, galleryBackground), 2000);
}

TEST_F(Render, SameWorldSamePicture) {
  render("first.png");
  render("second.png");
  EXPECT_EQ(readText(work / "first.png"), readText(work / "second.png"));
  EXPECT_FALSE(readText(work / "first.png").empty());
}

TEST_F(Render, SizeViewpointAndBackgroundOptions) {
  const Image image = render("small.png", {"--size", "160x100", "--viewpoint", "overview", "--background", "1", "0", "0"});
  ASSERT_EQ(image.width, 160);
  ASSERT_EQ(image.height, 100);
  EXPECT_EQ(image.at(0, 0), (Rgb{255, 0, 0}));
  // From above the whole floor shows: other than from the entrance.
  const Image entrance = render("entrance.png", {"--size", "160x100", "--viewpoint", "entrance", "--background", "1", "0", "0"});
  EXPECT_FALSE(image == entrance);
  EXPECT_TRUE(entrance == render("first.png", {"--size", "160x100", "--background", "1", "0", "0"}));
}

TEST_F(Render, KeywordWorldToo) {
  const Outcome r = run({"render", example("lobby.wld"), "lobby.png", "--accept-behaviors", "--size", "64x48"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string error;
  const Image image = ovvrml::render::readPng(work / "lobby.png", error);
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 48);
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;  // after "render"
  int status;
  std::string err;
};

const FailureCase failureCases[] = {
    {"Help", {"--help"}, 0, ""},
    {"MissingOut", {"WORLD"}, 2, "OUT"},
    {"SizeNotWxH", {"WORLD", "o.png", "--size", "640"}, 2, "--size: expected WIDTHxHEIGHT, each from 1 to 8192"},
    {"SizeZero", {"WORLD", "o.png", "--size", "0x10"}, 2, "--size: expected WIDTHxHEIGHT"},
    {"SizeTooLarge", {"WORLD", "o.png", "--size", "9000x10"}, 2, "--size: expected WIDTHxHEIGHT"},
    {"BackgroundTwoValues", {"WORLD", "o.png", "--background", "1", "0"}, 2, "--background"},
    {"BackgroundOutOfRange", {"WORLD", "o.png", "--background", "2", "0", "0"}, 2, "--background"},
    {"UnknownViewpoint", {"WORLD", "o.png", "--viewpoint", "attic"}, 1,
     "ovvrml: WORLD: the world has no viewpoint named \"attic\"\n"},
    {"MissingWorld", {"missing.wrl", "o.png"}, 1, "ovvrml: missing.wrl: no such file\n"},
    {"UnwritableOut", {"WORLD", "no/such/folder/o.png"}, 1,
     "ovvrml: cannot write no/such/folder/o.png: No such file or directory\n"},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RenderFailure : public Program, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RenderFailure, StatusAndMessageAndNoPicture) {
  const FailureCase& c = GetParam();
  const std::string world = example("gallery.wrl");
  std::vector<std::string> args{"render", "--accept-behaviors"};
  for (const std::string& a : c.args) args.push_back(a == "WORLD" ? world : a);
  const Outcome r = run(args);
  EXPECT_EQ(r.status, c.status) << r.err;
  std::string expected = c.err;
  if (const auto at = expected.find("WORLD"); at != std::string::npos) expected.replace(at, 5, world);
  EXPECT_THAT(r.err, HasSubstr(expected));
  if (c.status == 0) {
    EXPECT_THAT(r.out, HasSubstr("--viewpoint"));
  }
  EXPECT_FALSE(fs::exists(work / "o.png"));
}

INSTANTIATE_TEST_SUITE_P(Program, RenderFailure, ::testing::ValuesIn(failureCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Viewpoints and lights below the top level are the world's too: info
// counts and lists them, render takes such a viewpoint by its name.
TEST_F(Program, ViewpointsAndLightsInsideTransforms) {
  std::ofstream(work / "nested.wrl") << "#VRML V2.0 utf8\n"
                                        "Shape { geometry Box { } }\n"
                                        "Transform { translation 4 0 0 children [\n"
                                        "  DEF side Viewpoint { position 0 0 12 }\n"
                                        "  DEF lamp PointLight { location 0 1 0 radius 9 }\n"
                                        "] }\n";
  const Outcome info = run({"info", (work / "nested.wrl").string()});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_THAT(info.out, HasSubstr("  lights: 1\n"));
  EXPECT_THAT(info.out, HasSubstr("  viewpoints: 1\n"));
  EXPECT_THAT(info.out, HasSubstr("  - name: side\n    in: scene\n"));
  EXPECT_THAT(info.out, HasSubstr("    position: 4 0 12\n"));
  EXPECT_THAT(info.out, HasSubstr("  - name: lamp\n    type: point\n    in: scene\n"));
  EXPECT_THAT(info.out, HasSubstr("    location: 4 1 0\n"));
  EXPECT_THAT(info.out, HasSubstr("    radius: 9\n"));
  EXPECT_THAT(info.out, HasSubstr("  background: none\n"));
  const Outcome render = run({"render", (work / "nested.wrl").string(), "side.png", "--viewpoint", "side"});
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_TRUE(fs::exists(work / "side.png"));
}

// What a VRML light and Background say beyond the database's classic
// light and colour is shown too.
TEST_F(Program, InfoShowsWhatVrmlLightsAndBackgroundsSay) {
  std::ofstream(work / "sky.wrl") << "#VRML V2.0 utf8\n"
                                     "Background { skyColor [ 0 0 1, 1 1 1 ] skyAngle 1.5 frontUrl \"front.png\" }\n"
                                     "DEF spot SpotLight { beamWidth 0.3 radius 12 attenuation 0 1 0 }\n";
  const Outcome info = run({"info", (work / "sky.wrl").string()});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_THAT(info.out, HasSubstr("  background:\n    color: 0 0 1\n    skyColor:\n      - 0 0 1\n      - 1 1 1\n"
                                  "    skyAngle: 1.5\n"));
  EXPECT_THAT(info.out, HasSubstr("    frontUrl: front.png\n"));
  EXPECT_THAT(info.out, HasSubstr("    attenuation: 0 1 0\n    radius: 12\n    beamWidth: 0.3\n"));
}

}  // namespace
}  // namespace tooltest
