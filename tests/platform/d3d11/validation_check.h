#pragma once
// The tear-down check of the graphics device stand-in's validation: a test
// fixture holds a ValidationWatch for its scope and fails, in its tear-down,
// on every error that no ExpectErrors scope of the test named.

#include <gtest/gtest.h>

#include "platform/d3d11/inspect.h"

namespace d3d11_test {

inline void expectOnlyExpectedErrors(const platform::d3d11::ValidationWatch& watch) {
  for (const platform::d3d11::ValidationError& e : watch.unexpected()) {
    ADD_FAILURE() << "unexpected validation error " << platform::d3d11::errorCodeName(e.code) << ": " << e.message;
  }
  if (watch.unexpectedDropped() != 0) {
    ADD_FAILURE() << watch.unexpectedDropped() << " more unexpected validation errors";
  }
}

}  // namespace d3d11_test
