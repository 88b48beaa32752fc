#pragma once
// A ROUTE of a world: from an event of one node to an event of another.
// The database keeps it as the five strings it was given: a label that the
// parser attaches to the route (kept, not written to VRML), then source
// node, source event, target node and target event.

#include "rw/RWCString.h"

class OvRoute {
public:
  OvRoute() = default;
  OvRoute(const RWCString& label, const RWCString& fromNode, const RWCString& fromEvent,
          const RWCString& toNode, const RWCString& toEvent)
      : label_(label), fromNode_(fromNode), fromEvent_(fromEvent), toNode_(toNode),
        toEvent_(toEvent) {}

  const RWCString& getLabel() const { return label_; }
  const RWCString& getFromNode() const { return fromNode_; }
  const RWCString& getFromEvent() const { return fromEvent_; }
  const RWCString& getToNode() const { return toNode_; }
  const RWCString& getToEvent() const { return toEvent_; }

  friend bool operator==(const OvRoute&, const OvRoute&) = default;

private:
  RWCString label_;
  RWCString fromNode_;
  RWCString fromEvent_;
  RWCString toNode_;
  RWCString toEvent_;
};
