#pragma once
// Multicast event with removal tokens. A handler removed during a dispatch is not called after
// its removal; a handler added during a dispatch waits for the next one.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  Token Add(Handler h) {
    Token t = ++lastToken_;
    entries_.push_back({t, std::make_shared<Handler>(std::move(h)), true});
    return t;
  }
  void Remove(Token t) {
    for (auto& e : entries_) {
      if (e.token == t) e.live = false;
    }
    if (depth_ == 0) Compact();
  }
  void Clear() {
    for (auto& e : entries_) e.live = false;
    if (depth_ == 0) Compact();
  }
  bool Empty() const {
    for (auto& e : entries_)
      if (e.live) return false;
    return true;
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.live ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    ++depth_;
    size_t n = entries_.size();  // handlers added now wait for the next dispatch
    for (size_t i = 0; i < n; ++i) {
      if (!entries_[i].live) continue;
      auto h = entries_[i].handler;  // keeps the handler alive if it removes itself
      (*h)(args...);
    }
    if (--depth_ == 0) Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Entry {
    Token token;
    std::shared_ptr<Handler> handler;
    bool live;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.live; });
  }
  std::vector<Entry> entries_;
  Token lastToken_ = 0;
  int depth_ = 0;
};

}  // namespace engine
