#pragma once
// OpenGL contexts for Coin's offscreen renderer on a machine without a
// display or a GPU: Mesa's EGL "surfaceless" platform gives a software
// (llvmpipe) context with no X server.
//
// Coin lets a program replace how SoOffscreenRenderer makes its contexts
// (cc_glglue_context_set_offscreen_cb_functions). The hook is process-wide,
// so a program installs it, never a library:
//
//   EglOffscreen egl;                // installs the hook
//   if (!egl.ready()) complain(egl.error());
//   SoOffscreenRenderer renderer(viewport);   // contexts come from EGL
//   ...                              // ~EglOffscreen gives Coin its own back
//
// One instance at a time; it must outlive every SoOffscreenRenderer that
// renders while it is installed.

#include <string>

namespace ovvrml::render {

class EglOffscreen {
public:
  EglOffscreen();
  ~EglOffscreen();
  EglOffscreen(const EglOffscreen&) = delete;
  EglOffscreen& operator=(const EglOffscreen&) = delete;

  // True when the EGL display is open and Coin uses it.
  bool ready() const { return error_.empty(); }
  // Why it is not ready; empty when it is.
  const std::string& error() const { return error_; }

private:
  std::string error_;
  bool installed_ = false;
};

}  // namespace ovvrml::render
