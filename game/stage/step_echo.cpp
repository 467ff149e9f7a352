/*
 * Formats printf-style lines and passes them to one of two replaceable callbacks; noteMenuAnswer
 * is called first, whether or not a callback is installed.
 */
#include "game/stage/step_echo.h"

#include <cstdarg>
#include <cstdio>

#include "game/ui/menu_input.h"

namespace vask {
namespace {

StepEcho stepEcho = nullptr;
StepEcho answerEcho = nullptr;

void echoThrough(StepEcho echo, const char* format, va_list arguments) {
  // The line lives on this stack frame, so an echo that keeps the text has to copy it before
  // returning.
  char line[160];
  std::vsnprintf(line, sizeof line, format, arguments);
  echo(line);
}

}  // namespace

void setStepEcho(StepEcho echo) { stepEcho = echo; }
void setAnswerEcho(StepEcho echo) { answerEcho = echo; }

void echoStep(const char* format, ...) {
  noteMenuAnswer();
  if (!stepEcho) return;
  va_list arguments;
  va_start(arguments, format);
  echoThrough(stepEcho, format, arguments);
  va_end(arguments);
}

void echoAnswer(const char* format, ...) {
  noteMenuAnswer();
  if (!answerEcho) return;
  va_list arguments;
  va_start(arguments, format);
  echoThrough(answerEcho, format, arguments);
  va_end(arguments);
}

}  // namespace vask
