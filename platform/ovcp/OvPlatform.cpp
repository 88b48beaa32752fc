/*
 * Process-wide flags make init repeatable and let finish shut Coin down only when init started it.
 */
#include "ovcp/OvPlatform.h"

#include "ovcp/OvComponent.h"
#include "ovcp/OvPart.h"

#include <Inventor/SoDB.h>

namespace {
bool initialized = false;
bool initializedCoin = false;
}  // namespace

void OvPlatform::init() {
  if (initialized) return;
  if (!SoDB::isInitialized()) {
    SoDB::init();
    initializedCoin = true;
  }
  OvPart::initClass();
  OvComponent::initClass();
  initialized = true;
}

void OvPlatform::finish() {
  if (!initialized) return;
  // Otherwise Coin keeps running, and a later init registers the classes again.
  if (initializedCoin) SoDB::finish();
  initialized = false;
  initializedCoin = false;
}

int OvPlatform::isInitialized() { return initialized ? 1 : 0; }
