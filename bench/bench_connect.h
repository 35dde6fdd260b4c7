#pragma once

// Connects a benchmark's client with WENDLE_TEST_HOST/PORT/USER/PASSWORD (the password
// comes from the environment, never from the command line).

#include <QString>

#include <cstdio>
#include <cstdlib>

#include "mysql/mysql_client.h"

inline bool BenchConnect(TMysqlClient& client, const char* program) {
  for (const char* name : {"WENDLE_TEST_HOST", "WENDLE_TEST_PORT", "WENDLE_TEST_USER", "WENDLE_TEST_PASSWORD"}) {
    if (!std::getenv(name)) {
      std::fprintf(stderr, "%s: %s is not set\n", program, name);
      return false;
    }
  }
  client.SetHost(qEnvironmentVariable("WENDLE_TEST_HOST"));
  client.SetPort(qEnvironmentVariable("WENDLE_TEST_PORT").toUInt());
  client.SetUser(qEnvironmentVariable("WENDLE_TEST_USER"));
  client.SetPassword(qEnvironmentVariable("WENDLE_TEST_PASSWORD"));
  if (!client.Connect()) {
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(client.LastError()));
    return false;
  }
  return true;
}
