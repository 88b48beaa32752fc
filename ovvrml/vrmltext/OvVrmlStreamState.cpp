/*
 * Hangs one OvVrmlStreamState on each stream in a pword slot whose index is reserved once per
 * process. The state is made on first request, and a callback registered then deletes it when the
 * stream goes away, or gives it a copy of its own when another stream's format is copied into it.
 * isSubcomponent fills a set of every item the database's components hold and keeps it until a
 * different database is asked about.
 */
#include "vrmltext/OvVrmlStreamState.h"

#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"

namespace ovvrml {

namespace {
int stateIndex() {
  static const int index = std::ios_base::xalloc();
  return index;
}

void stateEvent(std::ios_base::event event, std::ios_base& stream, int index) {
  void*& slot = stream.pword(index);
  auto* state = static_cast<OvVrmlStreamState*>(slot);
  if (!state) return;
  if (event == std::ios_base::erase_event) {
    delete state;
    slot = nullptr;
  } else if (event == std::ios_base::copyfmt_event) {
    // copyfmt copied the pointer: the copy gets a state of its own.
    slot = new OvVrmlStreamState(*state);
  }
}
}  // namespace

OvVrmlStreamState& ovVrmlStreamState(std::ios_base& stream) {
  const int index = stateIndex();
  void*& slot = stream.pword(index);
  if (!slot) {
    slot = new OvVrmlStreamState;
    stream.register_callback(stateEvent, index);
  }
  return *static_cast<OvVrmlStreamState*>(slot);
}

bool OvVrmlStreamState::isSubcomponent(const OvComponentDB& db, const OvComponent& component) {
  // A different database, or the first call, rebuilds the set; later calls for the same database
  // only look it up.
  if (subcomponentsOf_ != &db) {
    subcomponentsOf_ = &db;
    subcomponents_.clear();
    for (int i = 0; i < db.getNumComponents(); ++i) {
      const OvComponent* c = db.getComponentAt(i);
      for (int k = 0; c && k < c->getNumItems(); ++k) subcomponents_.insert(c->getItem(k));
    }
  }
  return subcomponents_.count(&component) != 0;
}

}  // namespace ovvrml
