#pragma once
// The name order switch lives with the menus' other start-up switches, on
// the floor the menu pages of every floor can read.
#include "game/ui/menu_startup.h"
