#include "scene/LoadContext.h"

#include "scene/internal/SceneBuild.h"

#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>

#include <mutex>
#include <regex>
#include <utility>

namespace ovvrml {

// Coin reports its read errors and debug messages through handlers that
// are the whole process's. While a context lives, those raised on its
// thread go to its sink (the innermost context's, when loads nest);
// messages of other threads go where they went before.
class LoadContext::CoinMessages {
public:
  explicit CoinMessages(LoadContext& context) : outer_(current_) {
    current_ = &context;
    const std::lock_guard lock(mutex_);
    if (installed_++ == 0) {
      read_ = {SoReadError::getHandlerCallback(), SoReadError::getHandlerData()};
      debug_ = {SoDebugError::getHandlerCallback(), SoDebugError::getHandlerData()};
      SoReadError::setHandlerCallback(onMessage, &read_);
      SoDebugError::setHandlerCallback(onMessage, &debug_);
    }
  }
  ~CoinMessages() {
    current_ = outer_;
    const std::lock_guard lock(mutex_);
    if (--installed_ == 0) {
      SoReadError::setHandlerCallback(read_.callback, read_.data);
      SoDebugError::setHandlerCallback(debug_.callback, debug_.data);
    }
  }
  CoinMessages(const CoinMessages&) = delete;
  CoinMessages& operator=(const CoinMessages&) = delete;

private:
  struct Handler {
    SoErrorCB* callback = nullptr;
    void* data = nullptr;
  };

  static void onMessage(const SoError* error, void* data) {
    const Handler& previous = *static_cast<const Handler*>(data);
    if (!current_) {
      if (previous.callback) previous.callback(error, previous.data);
      return;
    }
    current_->report(diagnosticOf(*error));
  }

  // Coin's text, with the place it names ("line 3 in /x.wrl") taken out.
  static Diagnostic diagnosticOf(const SoError& error) {
    Diagnostic d;
    d.channel = Channel::error;
    const std::string text = error.getDebugString().getString();
    d.text = text.ends_with('\n') ? text : text + '\n';
    d.message = text.substr(0, text.find('\n'));
    if (error.isOfType(SoReadError::getClassTypeId())) {
      d.code = "coin.read";
      d.severity = Severity::error;
      static const std::regex place(R"(line (\d+) in (\S+))");
      if (std::smatch m; std::regex_search(text, m, place)) {
        d.line = std::stoi(m[1].str());
        d.file = m[2].str();
      }
    } else {
      const auto severity = error.isOfType(SoDebugError::getClassTypeId())
                                ? static_cast<const SoDebugError&>(error).getSeverity()
                                : SoDebugError::ERROR;
      d.severity = severity == SoDebugError::WARNING ? Severity::warning
                   : severity == SoDebugError::INFO  ? Severity::note
                                                      : Severity::error;
      d.code = "coin.debug";
    }
    return d;
  }

  LoadContext* outer_;
  static thread_local LoadContext* current_;
  static std::mutex mutex_;
  static int installed_;
  static Handler read_;
  static Handler debug_;
};

thread_local LoadContext* LoadContext::CoinMessages::current_ = nullptr;
std::mutex LoadContext::CoinMessages::mutex_;
int LoadContext::CoinMessages::installed_ = 0;
LoadContext::CoinMessages::Handler LoadContext::CoinMessages::read_;
LoadContext::CoinMessages::Handler LoadContext::CoinMessages::debug_;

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

void LoadContext::report(const Diagnostic& diagnostic) {
  ++counts_[static_cast<std::size_t>(diagnostic.severity)];
  sink_.report(diagnostic);
}

LoadContext::FileScope::FileScope(LoadContext& context, std::string file)
    : context_(context), outer_(std::exchange(context.file_, std::move(file))) {}

LoadContext::FileScope::~FileScope() { context_.file_ = std::move(outer_); }

}  // namespace ovvrml
