// ovvrml render WORLD OUT.png [--size WxH] [--viewpoint NAME]
//                             [--background R G B]: a picture of a loaded
// world, drawn offscreen (no display or GPU needed).

#include "Commands.h"
#include "OutputFormats.h"
#include "Session.h"
#include "render/EglOffscreen.h"
#include "render/Image.h"
#include "render/WorldRenderer.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct PictureSize {
  // These match the "640x480" default of --size.
  int width = 640;
  int height = 480;
};

// "WxH", each side from 1 to the renderer's largest.
std::optional<PictureSize> parseSize(std::string_view text) {
  // The first x or X splits the text. With "640x480x2" the height part is "480x2", and
  // `from_chars` stops before its end, so the size is refused.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  PictureSize size;
  const auto side = [](std::string_view digits, int& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // An empty side, trailing characters, overflow, 0 and anything above the largest side are all
    // refused, so "0x480" fails on its width.
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty() && value >= 1 &&
           value <= ovvrml::render::maxPictureSide;
  };
  if (!side(text.substr(0, x), size.width) || !side(text.substr(x + 1), size.height)) return std::nullopt;
  return size;
}

}  // namespace

void addRenderCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run) {
  struct Arguments {
    std::string world;
    std::string out;
    std::string size = "640x480";
    std::string viewpoint;
    std::vector<float> background;
  };
  // Shared because both the callback and the run closure it sets keep the arguments after this
  // function returns.
  auto args = std::make_shared<Arguments>();
  CLI::App* command = app.add_subcommand(
      "render", "Load a world (keyword or VRML) and draw it into a PNG picture, without a display");
  command->add_option("WORLD", args->world, "The world file (keyword or VRML); -: standard input")->required();
  command->add_option("OUT", args->out, "The PNG file to write (.png)")
      ->required()
      ->check(writableBy("render", false));
  const std::string largest = std::to_string(ovvrml::render::maxPictureSide);
  command
      ->add_option("--size", args->size,
                   "Picture width and height in pixels (default 640x480), up to " + largest + "x" + largest)
      ->type_name("WxH")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return parseSize(text) ? std::string() : "expected WIDTHxHEIGHT, each from 1 to " +
                                                         std::to_string(ovvrml::render::maxPictureSide);
          },
          ""));
  command->add_option("--viewpoint", args->viewpoint,
                      "The viewpoint to look from (default: the world's first; without one, the whole world)")
      ->type_name("NAME");
  // Takes exactly three values, and each must lie from 0 to 1.
  command->add_option("--background", args->background, "Background colour instead of the world's, 0 to 1 each")
      ->type_name("R G B")
      ->expected(3)
      ->check(CLI::Range(0.0f, 1.0f).description(""));
  command->callback([&options, &run, args] {
    // The callback only sets `run`. The load and the drawing happen when the caller invokes it.
    run = [&options, args] {
      // Textures must be read as the world is built, not when first drawn.
      ovvrml::render::loadTexturesAtOnce();
      Session session(options);
      // What a partial load holds is drawn; its reports say what is not.
      if (session.loadWorld(inputFor(args->world)) == Session::Loaded::failed) return int(exitFailure);
      const ovvrml::render::EglOffscreen egl;
      if (!egl.ready()) {
        Session::error("cannot draw without OpenGL: " + egl.error());
        return int(exitFailure);
      }
      // The default parses, and any --size given passed this same `parseSize` in its check, so
      // this has a value.
      const PictureSize size = *parseSize(args->size);
      ovvrml::render::RenderOptions picture;
      picture.width = size.width;
      picture.height = size.height;
      picture.viewpoint = args->viewpoint;
      // The list is empty when --background is not given, and then the world's own background is
      // kept.
      if (args->background.size() == 3)
        picture.background = SbColor(args->background[0], args->background[1], args->background[2]);
      const ovvrml::render::RenderedWorld shot = ovvrml::render::renderWorld(session.db(), picture);
      if (!shot.ok()) {
        Session::error(shown(args->world) + ": " + shot.error);
        return int(exitFailure);
      }
      std::string error;
      // The picture is written only after rendering succeeded, so a failed render leaves OUT
      // untouched.
      if (!ovvrml::render::writePng(args->out, shot.image, error)) {
        Session::error("cannot write " + shown(args->out) + ": " + error);
        return int(exitFailure);
      }
      return int(exitSuccess);
    };
  });
}
