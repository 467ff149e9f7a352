#pragma once
// EventResource: one file that events load on demand and share through the
// event resource store: a texture (TextureResource), a D2a layout
// (D2aResource) or an effect package (EfpResource). Each wraps one loading
// object, starts its load at construction and, polled once a frame by the
// store, moves once from loading (0) to ready (1) or failed (2); it never
// leaves 1 or 2 and never polls its object again. The held object is handed
// out only while ready: users draw or play it only through the getters.
//
// The store owns the resources and deletes them through the virtual
// destructor, which deletes (or, for the effect package, releases) the held
// object.
//
// Threads: the task tree's thread (inside the event manager's update).

#include <cstdint>

#include "engine/core/simple_string.h"

namespace ovn {
class D2aTask;
class EfpHandle;
class Texture;
}  // namespace ovn

namespace vask {

class EventResource {
public:
  enum Kind : std::int32_t { kTexture = 0, kD2a = 1, kEfp = 2 };
  enum State : std::int32_t { kStateNone = -1, kStateLoading = 0, kStateReady = 1, kStateFailed = 2 };

  virtual ~EventResource() = default;
  EventResource(const EventResource&) = delete;
  EventResource& operator=(const EventResource&) = delete;

  // One poll of the held object while loading; nothing once ready or failed.
  virtual void update() = 0;
  virtual bool isLoading() const { return state_ == kStateLoading; }
  virtual bool isFailed() const { return state_ == kStateFailed; }

  std::int32_t kind() const { return kind_; }
  // The CRC-32 name id of the name.
  std::uint32_t nameId() const { return nameId_; }
  const ovn::SimpleString& name() const { return name_; }
  // -1 until the store sets the group the event asked with.
  std::int32_t group() const { return group_; }
  void setGroup(std::int32_t group) { group_ = group; }
  std::int32_t state() const { return state_; }
  // 0, or a D2a layout's variant (the store shares a layout only between
  // requests of the same name and variant).
  std::int32_t variant() const { return variant_; }

protected:
  // A null name counts as "".
  EventResource(std::int32_t kind, const char* name);

  std::int32_t kind_;
  std::uint32_t nameId_;
  ovn::SimpleString name_;
  std::int32_t group_ = -1;
  std::int32_t state_ = kStateNone;
  std::int32_t variant_ = 0;
};

// Ready once the texture has stopped loading with a surface; failed when it
// stopped without one.
class TextureResource final : public EventResource {
public:
  explicit TextureResource(const char* name);
  ~TextureResource() override;
  void update() override;
  // The texture while ready, else null.
  ovn::Texture* getTexture() const;

private:
  ovn::Texture* texture_ = nullptr;  // owned, tag "TextureResource::texture_"
};

// Ready once the layout's load poll reports done in any state but failed;
// failed when it reports done with the failed load state.
class D2aResource final : public EventResource {
public:
  D2aResource(const char* name, std::int32_t variant);
  ~D2aResource() override;
  void update() override;
  // The layout while ready, else null.
  ovn::D2aTask* getD2aTask() const;

private:
  ovn::D2aTask* task_ = nullptr;  // owned, tag "D2aResource::d2anime_"
};

// Ready once the package stops loading (a missing file gives an empty
// package: users must cope with one); never failed.
class EfpResource final : public EventResource {
public:
  explicit EfpResource(const char* name);
  // Releases the package (the effect manager drops its plays) and deletes
  // the record.
  ~EfpResource() override;
  void update() override;
  // The package record while ready, else null.
  ovn::EfpHandle* getEfpFile() const;

private:
  ovn::EfpHandle* efp_ = nullptr;  // owned, tag "ovn::efpfile"
};

}  // namespace vask
