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
    # Layout parts without their picture (a white block where an image belongs).
    "DrawError: layout askill_p_icon_class_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout basecamp_p_select_card_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout com_g_mcode_custom_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout list_g_item_multi_chara_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout list_g_window_support_00.d2b part 4: no texture named (drawn white)"
    "DrawError: layout multi_g_dialog_select_player_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout multi_l_result_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout multi_l_result_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout multi_l_result_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout pause_g_detail_chara_left_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout pause_g_zoc_liner_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout pause_g_zoc_liner_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout pause_l_battle_detail_icon_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout pause_l_zoc_detail_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout pause_p_icon_margin_info_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout pause_p_list_icon_vertical_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout pause_p_map_large_00.d2b part 2: no texture named (drawn white)"
    # Layout parts placed wholly off the screen.
    "DrawError: layout event_p_btn_select_00.d2b part 1: placed wholly off the screen"
    "DrawError: layout hud_enemy_gage_hp.d2b part 1: placed wholly off the screen"
    "DrawError: layout story_p_stage_thumb_00.d2b part 1: placed wholly off the screen"
    # Characters the font has no glyph for.
    "DrawError: font sample (0) has no glyph U+00D7"
    "DrawError: font sample (0) has no glyph U+25CB"
    "DrawError: font sample (0) has no glyph U+305D"
    "DrawError: font sample (0) has no glyph U+3067"
    "DrawError: font sample (0) has no glyph U+306E"
    "DrawError: font sample (0) has no glyph U+3078"
    "DrawError: font sample (0) has no glyph U+30A2"
    "DrawError: font sample (0) has no glyph U+30A3"
    "DrawError: font sample (0) has no glyph U+30A4"
    "DrawError: font sample (0) has no glyph U+30AB"
    "DrawError: font sample (0) has no glyph U+30AD"
    "DrawError: font sample (0) has no glyph U+30B0"
    "DrawError: font sample (0) has no glyph U+30B3"
    "DrawError: font sample (0) has no glyph U+30B4"
    "DrawError: font sample (0) has no glyph U+30B6"
    "DrawError: font sample (0) has no glyph U+30B7"
    "DrawError: font sample (0) has no glyph U+30B8"
    "DrawError: font sample (0) has no glyph U+30B9"
    "DrawError: font sample (0) has no glyph U+30BF"
    "DrawError: font sample (0) has no glyph U+30C3"
    "DrawError: font sample (0) has no glyph U+30C6"
    "DrawError: font sample (0) has no glyph U+30C7"
    "DrawError: font sample (0) has no glyph U+30C8"
    "DrawError: font sample (0) has no glyph U+30C9"
    "DrawError: font sample (0) has no glyph U+30CA"
    "DrawError: font sample (0) has no glyph U+30CB"
    "DrawError: font sample (0) has no glyph U+30D0"
    "DrawError: font sample (0) has no glyph U+30D1"
    "DrawError: font sample (0) has no glyph U+30D7"
    "DrawError: font sample (0) has no glyph U+30D9"
    "DrawError: font sample (0) has no glyph U+30DE"
    "DrawError: font sample (0) has no glyph U+30E0"
    "DrawError: font sample (0) has no glyph U+30E1"
    "DrawError: font sample (0) has no glyph U+30E3"
    "DrawError: font sample (0) has no glyph U+30E4"
    "DrawError: font sample (0) has no glyph U+30E5"
    "DrawError: font sample (0) has no glyph U+30E6"
    "DrawError: font sample (0) has no glyph U+30E7"
    "DrawError: font sample (0) has no glyph U+30E9"
    "DrawError: font sample (0) has no glyph U+30EA"
    "DrawError: font sample (0) has no glyph U+30EB"
    "DrawError: font sample (0) has no glyph U+30EC"
    "DrawError: font sample (0) has no glyph U+30ED"
    "DrawError: font sample (0) has no glyph U+30F3"
    "DrawError: font sample (0) has no glyph U+30F4"
    "DrawError: font sample (0) has no glyph U+30FC"
    "DrawError: font sample (0) has no glyph U+4ED6"
    "DrawError: font sample (0) has no glyph U+5728"
    "DrawError: font sample (0) has no glyph U+5973"
    "DrawError: font sample (0) has no glyph U+59CB"
    "DrawError: font sample (0) has no glyph U+5BFE"
    "DrawError: font sample (0) has no glyph U+6226"
    "DrawError: font sample (0) has no glyph U+629E"
    "DrawError: font sample (0) has no glyph U+65E7"
    "DrawError: font sample (0) has no glyph U+73FE"
    "DrawError: font sample (0) has no glyph U+7537"
    "DrawError: font sample (0) has no glyph U+9078"
    "DrawError: font sample (0) has no glyph U+958B"
    # The rule presets' default password, full-width zeros, and their
    # digits: DejaVu Sans has no full-width forms.
    "DrawError: font outline (1) has no glyph U+FF10"
    "DrawError: font outline (1) has no glyph U+FF11"
    "DrawError: font outline (1) has no glyph U+FF12"
    # Texts without an entry (the placeholder shows).
    "DrawError: text 0x00000000 has no entry"  # the empty key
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
