#pragma once
// Input method manager stand-in: keyboard layout, input contexts and the
// strings an input method composes in them (see README.md).
//
// Threads: every function may be called from any thread; each call is
// atomic. Contexts live until reset.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::window {
class Window;
}

namespace platform::ime {

// Indices of getCompositionString and flags of WM_IME_COMPOSITION's LParam.
inline constexpr std::uint32_t kGcsCompStr = 0x0008;
inline constexpr std::uint32_t kGcsCompAttr = 0x0010;
inline constexpr std::uint32_t kGcsCompClause = 0x0020;
inline constexpr std::uint32_t kGcsCursorPos = 0x0080;
inline constexpr std::uint32_t kGcsResultStr = 0x0800;

// WM_IME_NOTIFY commands (WParam).
inline constexpr std::uint32_t kImnChangeCandidate = 0x3;
inline constexpr std::uint32_t kImnCloseCandidate = 0x4;
inline constexpr std::uint32_t kImnOpenCandidate = 0x5;
inline constexpr std::uint32_t kImnSetConversionMode = 0x6;
inline constexpr std::uint32_t kImnSetOpenStatus = 0x8;
inline constexpr std::uint32_t kImnPrivate = 0xE;

// WM_IME_SETCONTEXT LParam bits that ask the system to show its own
// composition window, guideline and four candidate windows.
inline constexpr std::uint32_t kIscShowUiAll = 0xC000000Fu;

struct InputContext;

// The input method manager exists (false: the layer cannot run).
bool isAvailable();
void setAvailable(bool available);
// Whether windows get a default context.
void setContextsAvailable(bool available);

// The input thread's keyboard layout: the language id in the low 16 bits,
// the device (0xE... for an IME layout) in the high 16.
std::uint32_t keyboardLayout();
void setKeyboardLayout(std::uint32_t layout);

// The window's default context, made on the first request; null when
// contexts are unavailable or for a null window.
InputContext* defaultContext(platform::window::Window* window);
// Associates the window with context (null: none, so nothing composes);
// returns the previous association.
InputContext* associateContext(platform::window::Window* window, InputContext* context);
InputContext* associatedContext(platform::window::Window* window);

// What the input method composes (tests play the input method).
void setComposition(InputContext* context, const std::u16string& text, const std::vector<std::uint8_t>& attributes,
                    const std::vector<std::uint32_t>& clauses, std::int32_t cursor);
void setResult(InputContext* context, const std::u16string& text);

// Copies the string of index (kGcsCompStr, kGcsCompAttr, kGcsCompClause,
// kGcsResultStr) into buffer, at most bytes bytes, and returns the bytes
// copied; with a null buffer returns the bytes needed. kGcsCursorPos returns
// the cursor. -1 for a null context or another index.
std::int32_t getCompositionString(InputContext* context, std::uint32_t index, void* buffer, std::uint32_t bytes);

// The IME is told to cancel its composition (empties it) or to close its
// candidate list; both counted.
void cancelComposition(InputContext* context);
void closeCandidate(InputContext* context);
std::uint32_t cancelCount(InputContext* context);

// Open status of the context.
bool isOpen(InputContext* context);
void setOpen(InputContext* context, bool open);

// Defaults again; every context is freed.
void reset();

}  // namespace platform::ime
