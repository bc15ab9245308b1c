#pragma once
// The live members of one kind (cameras, renderers) for the render system to walk: intrusive,
// so joining and leaving are O(1) with no search (the last member takes a leaver's place), and
// each member gets a creation serial of its kind to order by, since list order is not kept.
// A member holds an Entry made with it; a copy of a member is a new member.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class RenderRegistry {
 public:
  class Entry {
   public:
    explicit Entry(T* member) : serial_(++LastSerial()), slot_(Members().size()) {
      Members().push_back(member);
      Entries().push_back(this);
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
      auto& members = Members();
      auto& entries = Entries();
      if (slot_ >= entries.size() || entries[slot_] != this) return;
      members[slot_] = members.back();
      entries[slot_] = entries.back();
      entries[slot_]->slot_ = slot_;
      members.pop_back();
      entries.pop_back();
    }
    uint64_t serial() const { return serial_; }

   private:
    uint64_t serial_;
    size_t slot_;
  };

  // Every live member, in no particular order.
  static const std::vector<T*>& All() { return Members(); }

 private:
  static std::vector<T*>& Members() {
    static std::vector<T*> members;
    return members;
  }
  static std::vector<Entry*>& Entries() {
    static std::vector<Entry*> entries;
    return entries;
  }
  static uint64_t& LastSerial() {
    static uint64_t serial = 0;
    return serial;
  }
};

}  // namespace engine
