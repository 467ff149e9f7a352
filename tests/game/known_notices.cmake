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
    "DrawError: layout basecamp_g_briefing_top_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout basecamp_p_select_card_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout com_g_detail_svnt_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout com_g_detail_svnt_00.d2b part 7: no texture named (drawn white)"
    "DrawError: layout com_g_mcode_custom_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout com_p_btn_menu_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout com_p_btn_menu_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout com_p_btn_menu_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout com_p_detail_svnt_gauge_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout com_p_detail_svnt_gauge_00.d2b part 4: no texture named (drawn white)"
    "DrawError: layout com_p_icon_bondlv_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout com_p_icon_chara_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout com_p_icon_new_number_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout event_p_btn_select_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout gallery_l_top_00.d2b part 5: no texture named (drawn white)"
    "DrawError: layout gallery_p_percent_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout list_g_item_multi_chara_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout list_g_window_support_00.d2b part 4: no texture named (drawn white)"
    "DrawError: layout mainmenu_p_btn_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout mainmenu_p_btn_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout mainmenu_p_btn_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout multi_g_btn_player_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout multi_g_dialog_select_player_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout multi_l_result_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout multi_l_result_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout multi_l_result_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout multi_p_player_account_00.d2b part 4: no texture named (drawn white)"
    "DrawError: layout pause_g_detail_chara_left_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout pause_g_list_sector_vertical_00.d2b part 10: no texture named (drawn white)"
    "DrawError: layout pause_g_list_sector_vertical_00.d2b part 11: no texture named (drawn white)"
    "DrawError: layout pause_g_top_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout pause_g_zoc_liner_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout pause_g_zoc_liner_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout pause_l_battle_detail_icon_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout pause_l_battle_detail_top_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout pause_l_zoc_detail_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout pause_p_icon_margin_info_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout pause_p_icon_margin_info_00.d2b part 3: no texture named (drawn white)"
    "DrawError: layout pause_p_list_icon_vertical_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout pause_p_map_large_00.d2b part 2: no texture named (drawn white)"
    "DrawError: layout result_p_bg_left_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout result_p_eff_sidemis_complete_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout result_p_get_craft_item_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout result_p_get_iskill_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout result_p_get_lv_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout result_p_get_qp_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout result_p_rank_clear_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout result_p_rank_combo_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout result_p_rank_damage_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout result_p_rank_ko_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout result_p_rank_sectors_00.d2b part 1: no texture named (drawn white)"
    "DrawError: layout tutorial_g_main.d2b part 2: no texture named (drawn white)"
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
    # Texts without an entry (the placeholder shows).
    "DrawError: text 0x00000000 has no entry"  # the empty key
    "DrawError: text 0x029375AC has no entry"  # SYS_MENU_2-3_button_1
    "DrawError: text 0x03D96A54 has no entry"
    "DrawError: text 0x04BD9D21 has no entry"  # SYS_COMMON_net_select_search
    "DrawError: text 0x058409D2 has no entry"  # SYS_MES_sec_info
    "DrawError: text 0x06797494 has no entry"  # SYS_COMMON_index_w_rec
    "DrawError: text 0x071877E3 has no entry"
    "DrawError: text 0x0739723E has no entry"
    "DrawError: text 0x0802E19B has no entry"  # SYS_MES_info_game_over
    "DrawError: text 0x093981AB has no entry"  # SYS_MES_acquisition_item_speed
    "DrawError: text 0x0A595A29 has no entry"  # SYS_COMMON_rank_c
    "DrawError: text 0x0A7A54E7 has no entry"
    "DrawError: text 0x0B114EC2 has no entry"  # SYS_MENU_2-3_button_3
    "DrawError: text 0x0E05BEDD has no entry"  # SYS_COMMON_net_info_connecting
    "DrawError: text 0x0E98479E has no entry"  # SYS_COMMON_rank_b
    "DrawError: text 0x0EBB4950 has no entry"
    "DrawError: text 0x0FD05375 has no entry"  # SYS_MENU_2-3_button_2
    "DrawError: text 0x1040A4C7 has no entry"  # SYS_MENU_3-8_button_subdetail_1
    "DrawError: text 0x1088E70B has no entry"
    "DrawError: text 0x109F78A8 has no entry"  # SYS_MENU_9-2_preview_title_8
    "DrawError: text 0x10FC1955 has no entry"
    "DrawError: text 0x11059D11 has no entry"  # SYS_COMMON_index_normal
    "DrawError: text 0x11476757 has no entry"  # SYS_COMMON_index_costume
    "DrawError: text 0x12894E45 has no entry"  # SYS_PN_char_name_short_0001
    "DrawError: text 0x12E15A40 has no entry"  # SYS_COMMON_index_eq_cc
    "DrawError: text 0x13D03364 has no entry"  # SYS_COMMON_index_mcode
    "DrawError: text 0x143D04E2 has no entry"
    "DrawError: text 0x1449FABC has no entry"
    "DrawError: text 0x14584937 has no entry"  # SYS_MENU_6-1-4_dialog_mes_2
    "DrawError: text 0x145E651F has no entry"  # SYS_MENU_9-2_preview_title_9
    "DrawError: text 0x1481B970 has no entry"  # SYS_MENU_3-8_button_subdetail_0
    "DrawError: text 0x15011BF4 has no entry"  # SYS_MES_acquisition_item_hp
    "DrawError: text 0x17079181 has no entry"
    "DrawError: text 0x17CDF15E has no entry"  # SYS_MENU_2-9_dialog_mes
    "DrawError: text 0x18067720 has no entry"  # SYS_MENU_3-5_preview_title_3
    "DrawError: text 0x191B6FEE has no entry"  # SYS_MENU_6-1-4_dialog_mes_1
    "DrawError: text 0x198067C8 has no entry"  # SYS_MENU_3-3-1_icon_name_03
    "DrawError: text 0x1A44B758 has no entry"
    "DrawError: text 0x1CC76A97 has no entry"  # SYS_MENU_3-5_preview_title_2
    "DrawError: text 0x1D03821E has no entry"  # SYS_MENU_3-8_button_subdetail_2
    "DrawError: text 0x1D417A7F has no entry"  # SYS_MENU_3-3-1_icon_name_02
    "DrawError: text 0x1DB17BE8 has no entry"  # SYS_MENU_2-9_button_2
    "DrawError: text 0x1DBF3F8C has no entry"
    "DrawError: text 0x1E85AAEF has no entry"
    "DrawError: text 0x1EA6CC2D has no entry"  # SYS_COMMON_word_drive_skill
    "DrawError: text 0x1EE405DD has no entry"  # SYS_MENU_0-2-1_auto_save_title
    "DrawError: text 0x1FCA689C has no entry"  # SYS_PN_char_name_short_0002
    "DrawError: text 0x1FE491F7 has no entry"  # SYS_PN_jobname_master
    "DrawError: text 0x20003328 has no entry"  # SYS_PN_jobname_messenger
    "DrawError: text 0x20296C1A has no entry"
    "DrawError: text 0x2086ED18 has no entry"
    "DrawError: text 0x214561D8 has no entry"
    "DrawError: text 0x21597197 has no entry"  # SYS_MES_info_lose
    "DrawError: text 0x222DF0B6 has no entry"  # SYS_COMMON_word_3p_leader
    "DrawError: text 0x22787852 has no entry"  # SYS_COMMON_index_k_lv_2
    "DrawError: text 0x2447F0AF has no entry"  # SYS_MENU_5-5_INFO_3
    "DrawError: text 0x24E871AD has no entry"
    "DrawError: text 0x25847C6F has no entry"
    "DrawError: text 0x25D187EC has no entry"
    "DrawError: text 0x275928A3 has no entry"
    "DrawError: text 0x2892A135 has no entry"
    "DrawError: text 0x28C75AB6 has no entry"
    "DrawError: text 0x28D0C515 has no entry"  # SYS_MENU_9-2_preview_title_7
    "DrawError: text 0x294F69C7 has no entry"  # SYS_MES_challenge_mission_title
    "DrawError: text 0x2AD67D20 has no entry"  # SYS_MENU_6-4_Defpreset
    "DrawError: text 0x2BB9923F has no entry"  # SYS_MES_acquisition_item_attack_speed
    "DrawError: text 0x2C064701 has no entry"
    "DrawError: text 0x2C11D8A2 has no entry"  # SYS_MENU_9-2_preview_title_6
    "DrawError: text 0x2C53BC82 has no entry"
    "DrawError: text 0x2DC5CBC1 has no entry"
    "DrawError: text 0x2E6AF1D9 has no entry"  # SYS_MENU_3-3_INFO
    "DrawError: text 0x30BE6C73 has no entry"  # SYS_MENU_3-8_button_detail_0
    "DrawError: text 0x3214EC87 has no entry"
    "DrawError: text 0x32411704 has no entry"
    "DrawError: text 0x325688A7 has no entry"  # SYS_MENU_9-2_preview_title_1
    "DrawError: text 0x347F71C4 has no entry"  # SYS_MENU_3-8_button_detail_1
    "DrawError: text 0x36D5F130 has no entry"
    "DrawError: text 0x393C571D has no entry"  # SYS_MENU_3-8_button_detail_2
    "DrawError: text 0x3B96D7E9 has no entry"
    "DrawError: text 0x3BB7D234 has no entry"
    "DrawError: text 0x3BC32C6A has no entry"
    "DrawError: text 0x3BD4B3C9 has no entry"  # SYS_MENU_9-2_preview_title_3
    "DrawError: text 0x3C32BAD4 has no entry"  # SYS_COMMON_BUTTON_R_pc
    "DrawError: text 0x3C93019E has no entry"  # SYS_MES_acquisition_item_levelup
    "DrawError: text 0x3F0231DD has no entry"
    "DrawError: text 0x3F15AE7E has no entry"  # SYS_MENU_9-2_preview_title_2
    "DrawError: text 0x3F1DC558 has no entry"  # SYS_MENU_3-3_sector
    "DrawError: text 0x3F57CA5E has no entry"
    "DrawError: text 0x3F76CF83 has no entry"
    "DrawError: text 0x414427FA has no entry"  # SYS_MENU_9-1_INFO_7
    "DrawError: text 0x42DB1877 has no entry"  # SYS_MENU_8-1_preview_title
    "DrawError: text 0x45853A4D has no entry"  # SYS_MENU_9-1_INFO_6
    "DrawError: text 0x4678F7A3 has no entry"  # SYS_COMMON_index_title
    "DrawError: text 0x4783A55E has no entry"
    "DrawError: text 0x47D30413 has no entry"  # SYS_COMMON_index_player
    "DrawError: text 0x48C61C94 has no entry"  # SYS_MENU_9-1_INFO_5
    "DrawError: text 0x49EEB528 has no entry"  # SYS_COMMON_net_disappear_room
    "DrawError: text 0x4AC08387 has no entry"
    "DrawError: text 0x4C070123 has no entry"  # SYS_MENU_9-1_INFO_4
    "DrawError: text 0x4C3DA23E has no entry"  # SYS_COMMON_vs_endvs
    "DrawError: text 0x4D2839DD has no entry"  # SYS_MENU_6-3_list_title_1-1
    "DrawError: text 0x4E019E30 has no entry"
    "DrawError: text 0x5046CE35 has no entry"
    "DrawError: text 0x50E55603 has no entry"  # SYS_MES_challenge_mission_start
    "DrawError: text 0x5200C638 has no entry"  # SYS_MENU_2-1-1-3_list_title
    "DrawError: text 0x52405126 has no entry"  # SYS_MENU_9-1_INFO_3
    "DrawError: text 0x52F6E555 has no entry"  # SYS_MES_acquisition_item_install_skill
    "DrawError: text 0x5390DD60 has no entry"  # SYS_MENU_7-2_preview_title_2
    "DrawError: text 0x53BBC17B has no entry"  # SYS_COMMON_net_preparing_start
    "DrawError: text 0x54444E37 has no entry"  # SYS_MENU_3-8_remaining_mes_2
    "DrawError: text 0x5487D382 has no entry"
    "DrawError: text 0x5534348F has no entry"  # SYS_MES_acquisition_item_dress_part
    "DrawError: text 0x564D7C1A has no entry"  # SYS_COMMON_net_list_title_preset
    "DrawError: text 0x57341578 has no entry"  # SYS_COMMON_net_install_skill_preset
    "DrawError: text 0x57809CA7 has no entry"  # SYS_COMMON_net_want_participant
    "DrawError: text 0x590768EE has no entry"  # SYS_MENU_3-8_remaining_mes_1
    "DrawError: text 0x59C4F55B has no entry"
    "DrawError: text 0x5A51D9E3 has no entry"  # SYS_MES_info_start_extra_game
    "DrawError: text 0x5E5F96E2 has no entry"  # SYS_COMMON_index_id_nx
    "DrawError: text 0x5E9A3199 has no entry"  # SYS_MES_acquisition_item_hp_drive
    "DrawError: text 0x5ED3FBB9 has no entry"  # SYS_MENU_7-2_preview_title_1
    "DrawError: text 0x60AAA1EC has no entry"  # SYS_COMMON_net_searching
    "DrawError: text 0x60C50C37 has no entry"  # SYS_MENU_3-8_declaration_mes
    "DrawError: text 0x635F4BB6 has no entry"  # SYS_MENU_4-1_list_title
    "DrawError: text 0x65ECDABC has no entry"  # SYS_COMMON_word_qp
    "DrawError: text 0x6B7563D9 has no entry"  # SYS_MENU_2-3_preview_title_1
    "DrawError: text 0x6BE54D50 has no entry"  # SYS_COMMON_days_0
    "DrawError: text 0x6C66DD93 has no entry"  # SYS_MES_acquisition_item_ultimate_full
    "DrawError: text 0x7027A09C has no entry"  # SYS_COMMON_index_rule
    "DrawError: text 0x71F50957 has no entry"
    "DrawError: text 0x744A5C6D has no entry"  # SYS_COMMON_index_eq_is
    "DrawError: text 0x790B9A47 has no entry"  # SYS_MENU_9-1_INFO_8
    "DrawError: text 0x7A960BD5 has no entry"  # SYS_COMMON_index_iskill
    "DrawError: text 0x7DCA87F0 has no entry"  # SYS_MENU_9-1_INFO_9
    "DrawError: text 0x7FF1AD6E has no entry"  # SYS_COMMON_date
    "DrawError: text 0x8139C4FE has no entry"  # SYS_MENU_0-2-1_preview_title_01
    "DrawError: text 0x81B02D8B has no entry"  # A
    "DrawError: text 0x8239A63D has no entry"  # SYS_PN_master_name_0012
    "DrawError: text 0x832EBAD8 has no entry"  # SYS_MENU_3-6-1_preview_mes_03
    "DrawError: text 0x84CD76B4 has no entry"  # SYS_MES_vs_info_end_game
    "DrawError: text 0x858FD47F has no entry"  # SYS_COMMON_index_ccast
    "DrawError: text 0x868E1BD1 has no entry"  # SYS_charmskill_ui_text_00001
    "DrawError: text 0x8788CCD4 has no entry"  # SYS_MENU_2-2_dialog_mes_1
    "DrawError: text 0x87EFA76F has no entry"  # SYS_MENU_3-6-1_preview_mes_02
    "DrawError: text 0x895C9C6F has no entry"  # SYS_COMMON_net_connecting
    "DrawError: text 0x89BB2046 has no entry"  # SYS_MES_acquisition_item_exp
    "DrawError: text 0x8A5B2AAC has no entry"  # SYS_MENU_8-1_preview_title2
    "DrawError: text 0x8A6DE104 has no entry"  # SYS_MENU_9-2_preview_mes_10_1
    "DrawError: text 0x8AAC81B6 has no entry"  # SYS_MENU_3-6-1_preview_mes_01
    "DrawError: text 0x8BB54D83 has no entry"  # SYS_MENU_9-2_preview_mes_11_1
    "DrawError: text 0x8D1A7695 has no entry"
    "DrawError: text 0x8D5B659F has no entry"  # SYS_COMMON_index_hidden
    "DrawError: text 0x8E9CF190 has no entry"  # SYS_MES_acquisition_item_rare_install_skill
    "DrawError: text 0x8F7A80E4 has no entry"  # SYS_PN_master_name_0011
    "DrawError: text 0x8F904DB4 has no entry"
    "DrawError: text 0x902ACC04 has no entry"  # SYS_MENU_3-6-1_preview_mes_07
    "DrawError: text 0x9049E33E has no entry"  # SYS_COMMON_word_x
    "DrawError: text 0x9320A99B has no entry"  # SYS_MENU_3-3_list_title_3
    "DrawError: text 0x944BC535 has no entry"  # SYS_MES_challenge_mission_failed
    "DrawError: text 0x94EBD1B3 has no entry"  # SYS_MENU_3-6-1_preview_mes_06
    "DrawError: text 0x96659106 has no entry"  # SYS_PN_char_name_long_0002
    "DrawError: text 0x98968D84 has no entry"  # SYS_COMMON_index_lv_2
    "DrawError: text 0x9AF789FB has no entry"  # SYS_COMMON_net_mode_select
    "DrawError: text 0x9B26B7DF has no entry"  # SYS_PN_char_name_long_0001
    "DrawError: text 0x9E9EE0E8 has no entry"  # SYS_MENU_4-1_INFO
    "DrawError: text 0xA0ABA97B has no entry"  # SYS_MENU_2-2-3_preview_mes
    "DrawError: text 0xA297D6C8 has no entry"  # SYS_MES_challenge_mission_clear
    "DrawError: text 0xA2CE8339 has no entry"  # SYS_MES_acquisition_item_drive
    "DrawError: text 0xA3D66015 has no entry"  # SYS_COMMON_index_askill
    "DrawError: text 0xA5256360 has no entry"  # SYS_MENU_2-3_preview_title_text
    "DrawError: text 0xA530DDB9 has no entry"  # SYS_UNLOCK_021
    "DrawError: text 0xA64D3A3C has no entry"  # SYS_MENU_2-2_DIALOG_BUTTON_1
    "DrawError: text 0xA66FBC7D has no entry"  # SYS_COMMON_word_colon
    "DrawError: text 0xA6866BE8 has no entry"  # SYS_MENU_2-1-1-3_preview_mes
    "DrawError: text 0xA7999754 has no entry"  # SYS_MENU_3-6_list_title
    "DrawError: text 0xA8156599 has no entry"  # SYS_MENU_5-4_list_title_1
    "DrawError: text 0xAB0E1CE5 has no entry"  # SYS_MENU_2-2_DIALOG_BUTTON_2
    "DrawError: text 0xAD3944D6 has no entry"  # SYS_COMMON_index_item_new
    "DrawError: text 0xADB4DCCB has no entry"  # SYS_MENU_8-2-4_list_title
    "DrawError: text 0xAF37F689 has no entry"  # SYS_MENU_0-2-1_preview_mes_4
    "DrawError: text 0xAFCF0152 has no entry"  # SYS_MENU_2-2_DIALOG_BUTTON_3
    "DrawError: text 0xB0955D92 has no entry"  # SYS_COMMON_index_truename
    "DrawError: text 0xB170A68C has no entry"  # SYS_MENU_0-2-1_preview_mes_3
    "DrawError: text 0xB1885157 has no entry"  # SYS_MENU_2-2_DIALOG_BUTTON_4
    "DrawError: text 0xB2DF6F8C has no entry"  # SYS_MES_acquisition_item_ultimate
    "DrawError: text 0xB36E879A has no entry"
    "DrawError: text 0xB3D3702A has no entry"  # SYS_MENU_9-2_preview_mes_7_1
    "DrawError: text 0xB45D4F1F has no entry"  # SYS_MENU_5-5-2_dialog_mes_1
    "DrawError: text 0xB486D9D9 has no entry"  # SYS_MENU_9-2_preview_mes_9_2
    "DrawError: text 0xB4B1C236 has no entry"  # SYS_MENU_9-2_preview_mes_3_1
    "DrawError: text 0xB5B1BB3B has no entry"  # SYS_MENU_0-2-1_preview_mes_2
    "DrawError: text 0xB703EBE2 has no entry"  # SYS_MENU_3-3-1_INFO
    "DrawError: text 0xB81D5387 has no entry"  # SYS_MENU_9-2_preview_mes_8_1
    "DrawError: text 0xB82A4868 has no entry"  # SYS_MENU_9-2_preview_mes_2_2
    "DrawError: text 0xB8F29DE2 has no entry"  # SYS_MENU_0-2-1_preview_mes_1
    "DrawError: text 0xBB1DB6EA has no entry"  # SYS_MENU_3-3_rank
    "DrawError: text 0xBDD33203 has no entry"  # SYS_MENU_3-6-1_tutorial_000_preview_title
    "DrawError: text 0xBE2DA143 has no entry"
    "DrawError: text 0xBF48FA74 has no entry"  # SYS_MENU_9-2_preview_mes_6_2
    "DrawError: text 0xC0B1D9DC has no entry"
    "DrawError: text 0xC3B29630 has no entry"  # SYS_MENU_2-2-3_list_title_1
    "DrawError: text 0xC470C46B has no entry"
    "DrawError: text 0xC5159A2A has no entry"
    "DrawError: text 0xC6A15286 has no entry"  # SYS_COMMON_net_active_skill_preset
    "DrawError: text 0xC6C2FC33 has no entry"
    "DrawError: text 0xC856BCF3 has no entry"
    "DrawError: text 0xC933E2B2 has no entry"
    "DrawError: text 0xCB15380D has no entry"  # SYS_COMMON_index_extra
    "DrawError: text 0xCC97A144 has no entry"
    "DrawError: text 0xCCE557B2 has no entry"  # SYS_MENU_0-2-1_list_title
    "DrawError: text 0xCFF9A3FF has no entry"  # SYS_COMMON_net_matching
    "DrawError: text 0xD1BB2C0C has no entry"  # SYS_COMMON_net_making
    "DrawError: text 0xD2D0F141 has no entry"
    "DrawError: text 0xD6093B74 has no entry"  # SYS_MENU_3-8_button_command_2
    "DrawError: text 0xD611ECF6 has no entry"
    "DrawError: text 0xD774B2B7 has no entry"
    "DrawError: text 0xD8F460F6 has no entry"  # SYS_COMMON_symbol_chat_key_help
    "DrawError: text 0xDA37946E has no entry"
    "DrawError: text 0xDACAF508 has no entry"  # SYS_COMMON_net_multirule_dialog_mes
    "DrawError: text 0xDB4A1DAD has no entry"  # SYS_MENU_3-8_button_command_1
    "DrawError: text 0xDB52CA2F has no entry"
    "DrawError: text 0xDDE0A22E has no entry"  # SYS_PN_char_name_short_1005
    "DrawError: text 0xDEBC73A6 has no entry"  # SYS_PN_jobname_agressor
    "DrawError: text 0xDEF689D9 has no entry"
    "DrawError: text 0xDF8B001A has no entry"  # SYS_MENU_3-8_button_command_0
    "DrawError: text 0xE42C08AA has no entry"  # SYS_MES_vs_info_start_game
    "DrawError: text 0xE43BD73A has no entry"  # BC_BRIEF_ST201
    "DrawError: text 0xE499CB6F has no entry"
    "DrawError: text 0xE7F78642 has no entry"  # SYS_COMMON_net_communication_status_3
    "DrawError: text 0xE8AF1183 has no entry"  # SYS_MES_info_win
    "DrawError: text 0xEA3CC192 has no entry"  # SYS_MENU_9-2_preview_title_11
    "DrawError: text 0xEB2947D4 has no entry"  # SYS_MENU_3-8-1_list_title_1
    "DrawError: text 0xEE226D89 has no entry"  # SYS_MES_acquisition_item_offence
    "DrawError: text 0xEE75BD2C has no entry"  # SYS_COMMON_net_communication_status_1
    "DrawError: text 0xEED93AE2 has no entry"  # SYS_COMMON_net_type_select
    "DrawError: text 0xEEFDDC25 has no entry"  # SYS_MENU_9-2_preview_title_10
    "DrawError: text 0xF0889EC6 has no entry"  # SYS_MENU_3-8_button_consume_2
    "DrawError: text 0xF1997A79 has no entry"  # SYS_COMMON_index_sector_num_b
    "DrawError: text 0xF1B0E9FF has no entry"  # SYS_MENU_2-2-3_list_title_21
    "DrawError: text 0xF2236BA1 has no entry"  # SYS_COMMON_BUTTON_L_pc
    "DrawError: text 0xF3AA81DE has no entry"  # SYS_MENU_5-5-3_dialog_mes_1
    "DrawError: text 0xF571F448 has no entry"  # SYS_MENU_2-2-3_list_title_20
    "DrawError: text 0xF5826DAA has no entry"  # SYS_COMMON_index_mapinfo
    "DrawError: text 0xF90AA5A8 has no entry"  # SYS_MENU_3-8_button_consume_0
    "DrawError: text 0xF9B0D647 has no entry"  # SYS_COMMON_net_communication_status_4
    "DrawError: text 0xFA28BAB0 has no entry"  # SYS_MENU_5-5-3_dialog_mes_3
    "DrawError: text 0xFCDA5CA0 has no entry"  # SYS_COMMON_index_sector_num_a
    "DrawError: text 0xFD2F7A02 has no entry"  # SYS_COMMON_net_room
    "DrawError: text 0xFDCBB81F has no entry"  # SYS_MENU_3-8_button_consume_1
    "DrawError: text 0xFEE83D2B has no entry"  # SYS_COMMON_net_custom_rule_preset
    "DrawError: text 0xFF60ABC8 has no entry"  # SYS_MENU_0-2-1_preview_title_99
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
