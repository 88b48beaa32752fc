#pragma once
// One load's state, owned by the call that loads and handed explicitly to
// scene building, node conversion and the component factory:
//
//   - the database the load fills, and the registry it finds files in;
//   - where its diagnostics go (a DiagnosticSink; the console by default),
//     Coin's own read and debug messages raised meanwhile included;
//   - the builders of the load (scene building; the component factory
//     through a ComponentMaker) and what they have built so far;
//   - the per-load state of the layers above (caches, budgets, carry-overs),
//     made on first use and gone with the context.
//
// Nothing of one load leaks into the next: two loads in one process, one
// after the other or each on its own thread, each with a context of its
// own, do not meet.
//
//   ovvrml::CollectingSink reports;
//   ovvrml::LoadContext context(&db, reports);
//   SoNode* node = ovvrml::SceneBuilder::createNode(context, parsed);

#include "diag/Diagnostics.h"
#include "ovrld/OvRegistry.h"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

class OvComponentDB;
class V2L_Node;

namespace ovvrml {

class ComponentMaker;
class NodeBuilder;

class LoadContext {
public:
  // A load into `db` (null: world items are not kept), reporting to `sink`,
  // finding files in `registry`. The sink and the registry must outlive
  // the context.
  explicit LoadContext(OvComponentDB* db = nullptr, DiagnosticSink& sink = ConsoleSink::instance(),
                       OvRegistry registry = OvRegistry::Default());
  virtual ~LoadContext();
  LoadContext(const LoadContext&) = delete;
  LoadContext& operator=(const LoadContext&) = delete;

  OvComponentDB* database() const { return db_; }
  const OvRegistry& registry() const { return registry_; }
  DiagnosticSink& diagnostics() const { return sink_; }

  // The component factory of this load; null: component nodes build
  // nothing.
  ComponentMaker* components() const { return components_; }
  void setComponents(ComponentMaker* maker) { components_ = maker; }

  // Scene building of this load, which node conversions build node-valued
  // fields with (SceneBuilder::createNode in this context).
  NodeBuilder& nodeBuilder();

  // Delivers a report to the load's sink, and counts it.
  void report(const Diagnostic& diagnostic);
  // A report about the file being read (see FileScope), printed on the
  // console in the form "file:line:col: severity: message".
  Diagnostic at(Severity severity, std::string code, std::string message, int line = 0, int column = 0) const;
  // A report about a parsed node, at its file and line.
  Diagnostic at(Severity severity, std::string code, std::string message, const V2L_Node& where) const;
  // Reports made through this context with that severity so far.
  std::size_t count(Severity severity) const { return counts_[static_cast<std::size_t>(severity)]; }

  // The file being read, for reports; empty outside any.
  const std::string& file() const { return file_; }
  // Names the file being read while it lives (files nest: a world, its
  // geometry files, their EXTERNPROTO files).
  class FileScope {
  public:
    FileScope(LoadContext& context, std::string file);
    ~FileScope();
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;

  private:
    LoadContext& context_;
    std::string outer_;
  };

  // While it lives, the Coin messages raised on this thread reach the
  // sink of the load in progress without being shown on the console (the
  // report says what failed in its own words), as notes to that report;
  // with no load in progress they go nowhere.
  class QuietCoin {
  public:
    QuietCoin();
    ~QuietCoin();
    QuietCoin(const QuietCoin&) = delete;
    QuietCoin& operator=(const QuietCoin&) = delete;
  };

  // The state of type T that this load keeps for a layer above: made with
  // T's default constructor on first use, destroyed with the context.
  template <class T>
  T& local() {
    std::shared_ptr<void>& slot = locals_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

private:
  class CoinMessages;

  OvComponentDB* db_;
  DiagnosticSink& sink_;
  OvRegistry registry_;
  ComponentMaker* components_ = nullptr;
  std::string file_;
  std::size_t counts_[3] = {};
  std::unordered_map<std::type_index, std::shared_ptr<void>> locals_;
  std::unique_ptr<NodeBuilder, void (*)(NodeBuilder*)> scene_;
  std::unique_ptr<CoinMessages> coin_;
};

// True for the reports that say a load went on without part of what its
// files hold: a component (its type or geometry not in the registry), an
// Inline, the instances of an unresolved EXTERNPROTO, behaviors of modules
// nobody registered, a record naming an instance the world does not have.
// Such a load answers failure (the world is not whole), yet the rest of it
// was built and is there.
bool isContentLoss(const Diagnostic& diagnostic);

}  // namespace ovvrml
