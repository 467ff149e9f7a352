/*
 * Holds one process-wide flag, shared by every caller and initially false.
 */
#include "engine/diag/chara_viewer_state.h"

namespace ovn {
namespace {

bool open = false;

}  // namespace

bool isCharaViewerOpen() { return open; }

void setCharaViewerOpen(bool on) { open = on; }

}  // namespace ovn
