#pragma once
// The step echo: one line for each step of the game's flow (the start-up
// load's result, every scene started, a stage's load states, start, clear
// and result, each enemy defeat), told to the echo the program installs
// (it prints them); without one a step tells nothing. It sits beside the
// game task so that every floor of the game can tell its steps.
//
// Threads: the task tree's thread.

namespace vask {

using StepEcho = void (*)(const char* line);
// Null removes it.
void setStepEcho(StepEcho echo);
// One line through the echo, cut to 159 characters (nothing without one).
void echoStep(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The answer echo: a line for each answer of a scene to a key that is no
// step of the flow (a menu cursor that moved), told to the echo the program
// installs for its input listing (--debug-input); without one nothing.
void setAnswerEcho(StepEcho echo);
void echoAnswer(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vask
