#pragma once
// Whether the debug tools' character viewer is open: while it is, the
// battle scene makes no pause menu (the viewer drives the scene itself).
// The viewer (tools/debug, above the game) marks itself open while it
// exists; closed until then.
//
// Threads: main thread.

namespace ovn {

bool isCharaViewerOpen();
void setCharaViewerOpen(bool open);

}  // namespace ovn
