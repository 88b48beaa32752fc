#pragma once
// One entry point that makes the component platform ready: it initializes
// Coin (SoDB::init) when nobody did, then registers the platform's node
// classes (OvPart, OvComponent) so that SoDB::read knows them. Safe to call
// any number of times; an OvComponentDB calls it when it is made.
//
// finish() is for the end of a program that wants Coin's own memory back
// (leak checkers): it calls SoDB::finish() when init() was the one that
// initialized Coin. No node may be used after it.

class OvPlatform {
public:
  static void init();
  static void finish();
  static int isInitialized();
};
