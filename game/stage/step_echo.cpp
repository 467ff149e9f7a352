#include "game/stage/step_echo.h"

#include <cstdarg>
#include <cstdio>

namespace vask {
namespace {

StepEcho stepEcho = nullptr;

}  // namespace

void setStepEcho(StepEcho echo) { stepEcho = echo; }

void echoStep(const char* format, ...) {
  if (!stepEcho) return;
  char line[160];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  stepEcho(line);
}

}  // namespace vask
