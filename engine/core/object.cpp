#include "engine/core/object.h"

#include "engine/core/invariant.h"

namespace engine {

void ObjectTable::Register(Object* o, uint32_t& index, uint32_t& generation) {
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  if (++lastGeneration_ == 0) lastGeneration_ = 1;  // 0 marks a free slot
  slots_[index] = {o, lastGeneration_};
  generation = lastGeneration_;
  ++live_;
}

void ObjectTable::Unregister(uint32_t index) {
  OAK_INVARIANT(index != 0 && index < slots_.size() && slots_[index].object, "an object leaves its table once");
  if (index == 0 || index >= slots_.size()) return;
  slots_[index] = {};  // every old handle to this slot now reads none
  free_.push_back(index);
  --live_;
}

ObjectTable& ObjectRegistry::Unowned() {
  static ObjectTable* t = new ObjectTable();  // never destroyed: objects may outlive statics
  return *t;
}

Object::Object() : table_(&ObjectRegistry::Table()) { table_->Register(this, index_, generation_); }
Object::Object(const Object& other) : Object() { kind_ = other.kind_; }
// An object keeps its own identity (slot, generation, kind): assignment copies none of it.
Object& Object::operator=(const Object&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
Object::~Object() { table_->Unregister(index_); }

}  // namespace engine
