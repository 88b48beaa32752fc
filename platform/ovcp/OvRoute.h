#pragma once
// A ROUTE of a world: from an event of one node to an event of another.
// The database keeps it as the five strings it was given: the type of the
// routed event ("SFTime"; not written in a ROUTE statement), then source
// node, source event, target node and target event.

#include "rw/RWCString.h"

class OvRoute {
public:
  OvRoute() = default;
  OvRoute(const RWCString& eventType, const RWCString& fromNode, const RWCString& fromEvent,
          const RWCString& toNode, const RWCString& toEvent)
      : eventType_(eventType), fromNode_(fromNode), fromEvent_(fromEvent), toNode_(toNode),
        toEvent_(toEvent) {}

  const RWCString& getEventType() const { return eventType_; }
  const RWCString& getFromNode() const { return fromNode_; }
  const RWCString& getFromEvent() const { return fromEvent_; }
  const RWCString& getToNode() const { return toNode_; }
  const RWCString& getToEvent() const { return toEvent_; }

  friend bool operator==(const OvRoute&, const OvRoute&) = default;

private:
  RWCString eventType_;
  RWCString fromNode_;
  RWCString fromEvent_;
  RWCString toNode_;
  RWCString toEvent_;
};
