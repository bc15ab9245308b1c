#include "engine/core/object.h"

namespace engine {
namespace {
std::vector<uint32_t>& FreeList() {
  static std::vector<uint32_t> list;
  return list;
}
size_t& Live() {
  static size_t n = 0;
  return n;
}
}  // namespace

void ObjectRegistry::Register(Object* o, uint32_t& index, uint32_t& generation) {
  auto& s = slots_;
  auto& fl = FreeList();
  if (!fl.empty()) {
    index = fl.back();
    fl.pop_back();
  } else {
    index = static_cast<uint32_t>(s.size());
    s.emplace_back();
  }
  s[index].object = o;
  generation = s[index].generation;
  ++Live();
}

void ObjectRegistry::Unregister(uint32_t index) {
  auto& s = slots_;
  if (index == 0 || index >= s.size()) return;
  s[index].object = nullptr;
  ++s[index].generation;  // every old handle to this slot now reads none
  FreeList().push_back(index);
  --Live();
}

size_t ObjectRegistry::LiveCount() { return Live(); }

Object::Object() { ObjectRegistry::Register(this, index_, generation_); }
Object::Object(const Object& other) : Object() { kind_ = other.kind_; }
Object& Object::operator=(const Object&) { return *this; }
Object::~Object() { ObjectRegistry::Unregister(index_); }

}  // namespace engine
