# The one-time notices of parts still to come, which the game's program
# prints over any data (regular expressions of whole lines): each goes with
# the issue that builds its part; and the notices of the game that are no
# fault of the data (sample_boot.cpp knows the same). Included by the scripts that run the
# program; known_notice(<line> <out>) sets out to TRUE for such a line, and
# unknown_errors(<text> <prefix> <out>) appends to out a line, led by prefix,
# for each line of the standard error text that is no known notice.
set(known_notices
    # A fresh record has no encyclopedia entry open: a stage's loading screen
    # finds no tip to show.
    "^\\[D2ANowLoading\\] encyclopedia open count 0$"
    # A machine without a sound server or card: the audio stand-in runs
    # silent and says so once.
    "^audio: no audio (driver|device): .*; running silent$"
    # The movie test's notice after each round of its movie (two lines).
    "^再生を停止しました$"
    "^再生終了はPSボタンより行ってください$")

# What the game reports it cannot draw over the sample tree today, as whole
# lines ("DrawError: ...", engine/core/draw_error.h), compared exactly. Each
# is a fault of the sample tree or of a screen: the line goes when that is
# mended, and the goal is an empty list. A text is named by its key where
# the game formed the key itself, by its name id otherwise (the key beside
# it). Keep one line per entry: tests/game/online_replay_program_test.cpp
# reads this list too.
set(known_draw_errors
    )

function(known_notice line out)
  set(${out} FALSE PARENT_SCOPE)
  list(FIND known_draw_errors "${line}" at)
  if(NOT at EQUAL -1)
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  foreach(pattern IN LISTS known_notices)
    if(line MATCHES "${pattern}")
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

function(unknown_errors text prefix out)
  set(result "${${out}}")
  string(REPLACE "\r" "" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  if(NOT text STREQUAL "")
    string(REPLACE "\n" ";" lines "${text}")
    foreach(line IN LISTS lines)
      known_notice("${line}" known)
      if(NOT known)
        string(APPEND result "${prefix}on standard error: ${line}\n")
      endif()
    endforeach()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()
