/*
 * Carries one load's state for reports and routes Coin's process-wide read and debug message
 * handlers to the load's sink. The first acquire, from a context's CoinMessages or a QuietCoin,
 * saves the handlers in place and installs onCoinMessage; the last release puts them back, under a
 * mutex with a use count. Each thread keeps its innermost context and a quiet depth, so nested
 * loads report to the innermost one and quiet scopes turn Coin's text into notes. diagnosticOf
 * turns a Coin error into a Diagnostic with its severity and code, and, for read errors, its file
 * and line.
 */
#include "scene/LoadContext.h"

#include "scene/internal/SceneBuild.h"
#include "v2l/V2L_Node.h"

#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <mutex>
#include <string_view>
#include <utility>

namespace ovvrml {

namespace {

// Coin reports its read errors and debug messages through handlers that
// are the whole process's. While a context lives, those raised on its
// thread go to its sink (the innermost context's, when loads nest);
// messages of other threads go where they went before.
struct Handler {
  SoErrorCB* callback = nullptr;
  void* data = nullptr;
};

// Guards handlersInUse and the two saved handlers; the thread_local state below needs no lock.
std::mutex handlersMutex;
int handlersInUse = 0;
Handler readBefore;
Handler debugBefore;
// Null on any thread with no live context, so that thread's messages fall through to the saved
// handler.
thread_local LoadContext* innermost = nullptr;
thread_local int quietDepth = 0;

// The place a Coin read error names: "Occurred at line   2 in /x.iv".
void placeOf(std::string_view text, Diagnostic& d) {
  const std::size_t at = text.find("Occurred at line");
  if (at == std::string_view::npos) return;
  std::string_view rest = text.substr(at + 16);
  const auto skipBlanks = [&rest] {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  };
  skipBlanks();
  int line = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), line);
  // A missing or non-positive number, or a missing "in ", leaves both line and file unset.
  if (error != std::errc() || line <= 0) return;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  skipBlanks();
  if (!rest.starts_with("in ")) return;
  rest.remove_prefix(3);
  skipBlanks();
  d.line = line;
  d.file = std::string(rest.substr(0, rest.find_first_of(" \t\r\n")));
}

// Coin's text, with the place it names taken out.
Diagnostic diagnosticOf(const SoError& error) {
  Diagnostic d;
  d.channel = Channel::error;
  const std::string text = error.getDebugString().getString();
  // text keeps all of Coin's lines ending in a newline; message is the first line only, with
  // Coin's prefix removed.
  d.text = text.ends_with('\n') ? text : text + '\n';
  d.message = text.substr(0, text.find('\n'));
  for (std::string_view mark : {"Coin read error: ", "Coin error: ", "Coin warning: "})
    if (d.message.starts_with(mark)) d.message.erase(0, mark.size());
  if (error.isOfType(SoReadError::getClassTypeId())) {
    d.code = "coin.read";
    d.severity = Severity::error;
    placeOf(text, d);
  } else {
    // Errors of neither class count as errors.
    const auto severity = error.isOfType(SoDebugError::getClassTypeId())
                              ? static_cast<const SoDebugError&>(error).getSeverity()
                              : SoDebugError::ERROR;
    d.severity = severity == SoDebugError::WARNING ? Severity::warning
                 : severity == SoDebugError::INFO  ? Severity::note
                                                    : Severity::error;
    d.code = "coin.debug";
  }
  // An image that cannot be read leaves its texture out and the world
  // drawn without it, as a VRML browser does: not a failed load.
  if (d.message.find("SbImage::readFile") != std::string::npos ||
      d.message.find("Image file could not be read") != std::string::npos ||
      d.message.starts_with("Could not read texture file")) {
    d.code = "coin.texture";
    d.severity = Severity::warning;
  }
  return d;
}

void onCoinMessage(const SoError* error, void* data) {
  if (innermost) {
    Diagnostic d = diagnosticOf(*error);
    // The note still reaches the sink, but without Coin's full text.
    if (quietDepth > 0) {
      // The caller reports the failure itself; Coin's words say why.
      d.text = "";
      d.severity = Severity::note;
    }
    innermost->report(d);
    return;
  }
  // data is the Handler saved for this message's error class, as passed at installation.
  const Handler& before = *static_cast<const Handler*>(data);
  // With no context but a quiet scope, the message is dropped.
  if (quietDepth == 0 && before.callback) before.callback(error, before.data);
}

// Coin's handlers are ours while any context or quiet scope lives.
void acquireCoinHandlers() {
  const std::lock_guard lock(handlersMutex);
  // Only the first user saves and installs; later ones just count.
  if (handlersInUse++ > 0) return;
  readBefore = {SoReadError::getHandlerCallback(), SoReadError::getHandlerData()};
  debugBefore = {SoDebugError::getHandlerCallback(), SoDebugError::getHandlerData()};
  SoReadError::setHandlerCallback(onCoinMessage, &readBefore);
  SoDebugError::setHandlerCallback(onCoinMessage, &debugBefore);
}

void releaseCoinHandlers() {
  const std::lock_guard lock(handlersMutex);
  // Only the last user restores what was saved.
  if (--handlersInUse > 0) return;
  SoReadError::setHandlerCallback(readBefore.callback, readBefore.data);
  SoDebugError::setHandlerCallback(debugBefore.callback, debugBefore.data);
}

}  // namespace

class LoadContext::CoinMessages {
public:
  // outer_ captures the enclosing context before this one replaces it; the destructor restores it,
  // so contexts on a thread must end in reverse order of creation.
  explicit CoinMessages(LoadContext& context) : outer_(innermost) {
    acquireCoinHandlers();
    innermost = &context;
  }
  ~CoinMessages() {
    innermost = outer_;
    releaseCoinHandlers();
  }
  CoinMessages(const CoinMessages&) = delete;
  CoinMessages& operator=(const CoinMessages&) = delete;

private:
  LoadContext* outer_;
};

LoadContext::LoadContext(OvComponentDB* db, DiagnosticSink& sink, OvRegistry registry)
    : db_(db),
      sink_(sink),
      registry_(std::move(registry)),
      scene_(new detail::SceneBuild(*this), [](NodeBuilder* b) { delete static_cast<detail::SceneBuild*>(b); }),
      coin_(std::make_unique<CoinMessages>(*this)) {}

LoadContext::~LoadContext() = default;

NodeBuilder& LoadContext::nodeBuilder() { return *scene_; }

Diagnostic LoadContext::at(Severity severity, std::string code, std::string message, int line, int column) const {
  Diagnostic d;
  d.severity = severity;
  d.code = std::move(code);
  d.file = file_;
  d.line = line;
  d.column = column;
  d.message = std::move(message);
  return d;
}

Diagnostic LoadContext::at(Severity severity, std::string code, std::string message, const V2L_Node& where) const {
  // The node's file replaces the current file; column stays 0.
  Diagnostic d = at(severity, std::move(code), std::move(message), static_cast<int>(where.line()));
  d.file = where.fileName().str();
  return d;
}

bool isContentLoss(const Diagnostic& diagnostic) {
  static constexpr std::string_view codes[] = {
      "registry.geometry-missing", "registry.component-missing", "geometry.unreadable",
      "world.component-failed",    "world.unknown-instance",     "vrml.externproto-missing",
      "inline.missing",            "inline.invalid",             "inline.cycle",
      "inline.too-deep",           "behavior.unregistered",
  };
  // Only errors count: a warning with one of these codes is not content loss.
  return diagnostic.severity == Severity::error &&
         std::find(std::begin(codes), std::end(codes), diagnostic.code) != std::end(codes);
}

void LoadContext::report(const Diagnostic& diagnostic) {
  // The severity's value indexes the three counters.
  ++counts_[static_cast<std::size_t>(diagnostic.severity)];
  sink_.report(diagnostic);
}

LoadContext::QuietCoin::QuietCoin() {
  acquireCoinHandlers();
  ++quietDepth;
}

LoadContext::QuietCoin::~QuietCoin() {
  --quietDepth;
  releaseCoinHandlers();
}

// std::exchange keeps the enclosing file in outer_ while this one is current; the destructor moves
// it back, so scopes nest.
LoadContext::FileScope::FileScope(LoadContext& context, std::string file)
    : context_(context), outer_(std::exchange(context.file_, std::move(file))) {}

LoadContext::FileScope::~FileScope() { context_.file_ = std::move(outer_); }

}  // namespace ovvrml
