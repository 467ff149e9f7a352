#pragma once
// Operations that widgets, HUDs and screens use to drive D2a layouts as a
// whole: a layout and the child layouts its reference objects load form a
// tree. They hold no state; every one accepts a null task and then does
// nothing (or answers as stated).
//
// Tree walks visit the children first (getChild by index), recursively, and
// the task itself last. Object walks visit every object of the task's data
// and descend into the child of each reference object instead of touching
// the reference itself.
//
// "Setting a key at frame f" replaces the value of the channel's key that
// stands at frame f; a channel without such a key is left unchanged. Keys
// are set at frame 0 unless stated. Position channels: 0 x, 1 y, 2 w, 3 h,
// 4 pri (depth); colour channels: 0 alpha, 1 red, 2 green, 3 blue, 0 to 255.
//
// Threads: the caller's (the layout's owner).

#include <cstdint>

namespace ovn {
class D2aMessage;
class D2aTask;
class SimpleStringWide;
}  // namespace ovn

namespace vask {

// ---- Label tests: the task's current frame against a label's start or
// end frame (a missing label starts and ends at 0); false for null.
// Greater than the end; or, for the label the task plays without its loop
// flag, at the end, where its frame is held.
bool isD2aLabelEndPassed(const ovn::D2aTask* task, const char* label);
// At or past the end.
bool isD2aLabelEndReached(const ovn::D2aTask* task, const char* label);
// Less than the start.
bool isBeforeD2aLabelStart(const ovn::D2aTask* task, const char* label);
// At or before the start.
bool isAtOrBeforeD2aLabelStart(const ovn::D2aTask* task, const char* label);

// ---- Frame jumps of this task (setFrame carries the frame to its bound
// children); the playing flag is not changed, except by the play form.
void setD2aFrameToLabelStart(ovn::D2aTask* task, const char* label);
void setD2aFrameToLabelEnd(ovn::D2aTask* task, const char* label);
// The label's start, then playing.
void playD2aFromLabelStart(ovn::D2aTask* task, const char* label);

// The n-th (from 0) child of task that loads the layout file (name without
// extension); null for a null task or when there are fewer.
ovn::D2aTask* findD2aChild(ovn::D2aTask* task, const char* file, std::int32_t n);

// ---- Tree operations: the task and every task below it.
void setD2aTreeFrame(ovn::D2aTask* task, float frame);
void setD2aTreeDisplay(ovn::D2aTask* task, bool display);
// Draw layer = the render layer of that index (null for an index the
// render manager does not know); nothing without the render manager.
void setD2aTreeLayer(ovn::D2aTask* task, std::int32_t layerIndex);
// The frame-0 key of channel 4 of each task's "_root_" object.
void setD2aTreeDepth(ovn::D2aTask* task, float depth);
void setD2aTreeLayerAndDepth(ovn::D2aTask* task, std::int32_t layerIndex, float depth);
void setD2aTreeSpeed(ovn::D2aTask* task, float speed);
void setD2aTreeLoop(ovn::D2aTask* task, bool loop);
// Sets the playing flag.
void playD2aTree(ovn::D2aTask* task);
// Clears the playing flag.
void stopD2aTree(ovn::D2aTask* task);
// Clears the playing flag, then frame 0.
void resetD2aTree(ovn::D2aTask* task);

// True for null. Otherwise polls the task's loading (checkLoaded: true
// once ready or failed) and its children's; false while any task of the
// tree is still loading. When the whole tree has loaded it applies the
// task's current frame. A layout that failed counts as loaded.
bool isD2aTreeLoaded(ovn::D2aTask* task);

// ---- Object operations (every object of every task reached).
// The frame-0 key of channel 4 of every object.
void setD2aTreeObjectsDepth(ovn::D2aTask* task, float depth);
// Every key of the red, green and blue channels becomes the colour's
// channel x 255 (rgba 0 to 1; alpha unused).
void setD2aTreeRgb(ovn::D2aTask* task, const float rgba[4]);
// The same, leaving the objects whose name id is among the count ids.
void setD2aTreeRgbExcept(ovn::D2aTask* task, const float rgba[4], const std::uint32_t* ids, std::uint32_t count);
// Every key of the alpha channel becomes value; the objects whose name id
// is id get value x factor / 255 instead (callers pass alpha x 255).
void setD2aTreeKeyScale(ovn::D2aTask* task, float value, std::uint32_t id, float factor);

// ---- Single objects of the task's own data, by name id.
// The n-th object: the frame-0 key of channel times factor.
void scaleD2aObjectPosChannel(ovn::D2aTask* task, std::uint32_t id, float factor, std::int32_t channel,
                              std::int32_t n);
// The source object's channel at the source's current frame, truncated,
// becomes the key of the destination's "_root_" channel at the
// destination's current frame.
void copyD2aPosChannel(ovn::D2aTask* destination, ovn::D2aTask* source, std::uint32_t id, std::int32_t channel);
// A message object's text box width becomes width x factor - offset.
void scaleD2aTextBoxWidth(ovn::D2aTask* task, std::uint32_t id, float factor, float offset);

// ---- Text measures, in pixels at the size; 0 without the font manager,
// the object, the text or the text database.
// The message object's own w channel (its current value) is the size: the
// text's width in the object's font + its character gap x (characters - 1).
float measureD2aTextWidth(ovn::D2aTask* task, std::uint32_t id, const char16_t* text);
// Rich-text tags ("<" up to the next ">") taken out of a copy of the text;
// each stands for an icon trunc(size x 1.25) wide. The width of the rest
// in the object's font + its character gap x (characters - 1) + the
// icons. A "<" without a ">" after it and what follows stay text.
float measureTaggedTextWidth(const ovn::SimpleStringWide& text, float size, const ovn::D2aMessage* object);

// ---- Text wrappers: the text rewritten in place.
// "<glow/" n ">" text "</glow>".
void makeGlowText(ovn::SimpleStringWide& text, std::int32_t n);
// "<cyber>" text "</cyber>".
void makeCyberText(ovn::SimpleStringWide& text);
// "<$" n ">" text "</>", n with two digits.
void makeMessageTagText(ovn::SimpleStringWide& text, std::int32_t n);

}  // namespace vask
