#include "render/EglOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <Inventor/C/glue/gl.h>
#include <Inventor/errors/SoDebugError.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// The display every context of the hook lives on; set while an
// EglOffscreen is installed. Coin's callbacks carry no user data.
struct Display {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
};
Display installed;

// What Coin is handed as a context. Coin 4.0 reads a few bytes of it as if
// it were Coin's own GLX context structure (glxglue_context_pbuffer_max,
// at an offset of 64 bytes, when it sizes its tiles), so the object starts
// with zeros that such a read finds harmless: without them valgrind
// reports an invalid read. 128 bytes cover what it reads.
struct Context {
  unsigned char readByCoin[128] = {};
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  // What was current before makeCurrent, for reinstatePrevious.
  EGLDisplay previousDisplay = EGL_NO_DISPLAY;
  EGLContext previousContext = EGL_NO_CONTEXT;
  EGLSurface previousDraw = EGL_NO_SURFACE;
  EGLSurface previousRead = EGL_NO_SURFACE;
};
static_assert(offsetof(Context, readByCoin) == 0);

void destroy(Context* context) {
  if (!context) return;
  if (context->context != EGL_NO_CONTEXT && eglGetCurrentContext() == context->context)
    eglMakeCurrent(installed.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context->surface != EGL_NO_SURFACE) eglDestroySurface(installed.display, context->surface);
  if (context->context != EGL_NO_CONTEXT) eglDestroyContext(installed.display, context->context);
  delete context;
}

struct ContextDeleter {
  void operator()(Context* context) const { destroy(context); }
};

void* createContext(unsigned int width, unsigned int height) {
  if (installed.display == EGL_NO_DISPLAY) return nullptr;
  const EGLint size[] = {EGL_WIDTH, static_cast<EGLint>(width), EGL_HEIGHT, static_cast<EGLint>(height),
                         EGL_NONE};
  std::unique_ptr<Context, ContextDeleter> context(new Context);
  // The bound API is per thread: bind it where the context is made.
  if (!eglBindAPI(EGL_OPENGL_API)) return nullptr;
  context->surface = eglCreatePbufferSurface(installed.display, installed.config, size);
  if (context->surface == EGL_NO_SURFACE) return nullptr;
  context->context = eglCreateContext(installed.display, installed.config, EGL_NO_CONTEXT, nullptr);
  if (context->context == EGL_NO_CONTEXT) return nullptr;
  return context.release();
}

SbBool makeCurrent(void* data) {
  auto* context = static_cast<Context*>(data);
  if (!context) return FALSE;
  context->previousDisplay = eglGetCurrentDisplay();
  context->previousContext = eglGetCurrentContext();
  context->previousDraw = eglGetCurrentSurface(EGL_DRAW);
  context->previousRead = eglGetCurrentSurface(EGL_READ);
  eglBindAPI(EGL_OPENGL_API);
  return eglMakeCurrent(installed.display, context->surface, context->surface, context->context) ? TRUE : FALSE;
}

void reinstatePrevious(void* data) {
  auto* context = static_cast<Context*>(data);
  if (!context) return;
  if (context->previousContext != EGL_NO_CONTEXT)
    eglMakeCurrent(context->previousDisplay, context->previousDraw, context->previousRead,
                   context->previousContext);
  else
    eglMakeCurrent(installed.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void destructContext(void* data) { destroy(static_cast<Context*>(data)); }

// Coin keeps the pointer, not a copy.
cc_glglue_offscreen_cb_functions callbacks{createContext, makeCurrent, reinstatePrevious, destructContext};

// Coin asks its GLX layer whether each context renders directly, finds no
// GLX context and warns once per context; the warning says nothing about
// an EGL context, so it is dropped and every other message goes on.
struct DebugErrorFilter {
  SoErrorCB* next = nullptr;
  void* nextData = nullptr;
};
DebugErrorFilter filter;

void filterDebugError(const SoError* error, void*) {
  const SbString& text = error->getDebugString();
  if (std::strstr(text.getString(), "glxglue_isdirect") != nullptr) return;
  if (filter.next)
    filter.next(error, filter.nextData);
  else
    std::fprintf(stderr, "%s\n", text.getString());
}

bool hasExtension(const char* extensions, std::string_view name) {
  if (!extensions) return false;
  std::string_view list(extensions);
  while (!list.empty()) {
    const std::size_t end = list.find(' ');
    if (list.substr(0, end) == name) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

std::string eglFailure(std::string_view what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " (EGL error " + code + ")";
}

}  // namespace

// Coin 4.0 never frees the GL function table it makes for each context
// (one per picture, a few kilobytes); LeakSanitizer would fail every run
// of a sanitized program that renders. The program's standard error stays
// its own: no list of the suppressions used.
//
// The sanitizer runtime of GCC 12 (and LLVM before 17) records each block
// of dynamic thread-local storage that __tls_get_addr hands out, and takes
// a block that starts 16 bytes into a page for one of glibc 2.19 with a
// header in front: it reads the 16 bytes before it (here the allocator's
// own chunk header) as the block's start and size. LLVM, which Mesa's
// llvmpipe loads, has such storage; when glibc's block for it lands at that
// offset (one allocation position in 256, so it depends on everything
// allocated before), LeakSanitizer's tracer scans the made-up range at exit
// and dies: "Tracer caught signal 11", "LeakSanitizer has encountered a
// fatal error", after every test passed. Not recording the blocks removes
// that: glibc's own blocks are heap chunks that LeakSanitizer finds anyway.
extern "C" const char* __lsan_default_suppressions() { return "leak:cc_glglue_instance\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0:intercept_tls_get_addr=0"; }

namespace ovvrml::render {

EglOffscreen::EglOffscreen() {
  if (installed.display != EGL_NO_DISPLAY) {
    error_ = "an EGL offscreen hook is installed already";
    return;
  }
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    error_ = "EGL has no surfaceless platform (Mesa's libEGL and libgl1-mesa-dri are needed)";
    return;
  }
  const auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    error_ = "EGL has no eglGetPlatformDisplayEXT";
    return;
  }
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    error_ = eglFailure("cannot open the EGL surfaceless display");
    return;
  }
  if (!eglInitialize(display, nullptr, nullptr)) {
    error_ = eglFailure("cannot initialize the EGL surfaceless display");
    return;
  }
  const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                           EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, wanted, &config, 1, &count) || count < 1) {
    error_ = "EGL offers no RGBA8 pbuffer configuration with depth and stencil for desktop OpenGL";
    eglTerminate(display);
    return;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error_ = eglFailure("EGL cannot bind desktop OpenGL");
    eglTerminate(display);
    return;
  }
  installed = {display, config};
  cc_glglue_context_set_offscreen_cb_functions(&callbacks);
  filter = {SoDebugError::getHandlerCallback(), SoDebugError::getHandlerData()};
  SoDebugError::setHandlerCallback(filterDebugError, nullptr);
  installed_ = true;
}

EglOffscreen::~EglOffscreen() {
  if (!installed_) return;
  cc_glglue_context_set_offscreen_cb_functions(nullptr);
  SoDebugError::setHandlerCallback(filter.next, filter.nextData);
  filter = {};
  eglMakeCurrent(installed.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  // The display is not terminated: EGL gives the same display to the next
  // caller anyway (initializing it again is harmless), and Mesa's
  // eglTerminate lets go of driver state without freeing it.
  eglReleaseThread();
  installed = {};
}

}  // namespace ovvrml::render
