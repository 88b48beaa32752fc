#pragma once
// One entry point that makes the component platform ready: it initializes
// Coin (SoDB::init) when nobody did, then registers the platform's node
// classes (OvPart, OvComponent) so that SoDB::read knows them. Safe to call
// any number of times; an OvComponentDB calls it when it is made.

class OvPlatform {
public:
  static void init();
  static int isInitialized();
};
