#pragma once

#include <QString>

#include "core/session_profile.h"

// The throwaway server scripts/test starts, as the tests of the window reach it.
inline QString Env(const char* name) { return qEnvironmentVariable(name); }

inline TSessionProfile ServerProfile() {
  TSessionProfile p;
  p.host = Env("WENDLE_TEST_HOST");
  p.port = Env("WENDLE_TEST_PORT").toInt();
  p.username = Env("WENDLE_TEST_USER");
  p.password = Env("WENDLE_TEST_PASSWORD");
  p.timeout = 10;
  return p;
}
