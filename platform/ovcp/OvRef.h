#pragma once
// A holder of one Inventor reference: ref() when it takes a node, unref()
// when it lets go. Copies hold references of their own.

#include <utility>

template <class T>
class OvRef {
public:
  OvRef() = default;
  // Takes a reference of its own on p (null allowed).
  explicit OvRef(T* p) : p_(p) {
    if (p_) p_->ref();
  }
  OvRef(const OvRef& other) : OvRef(other.p_) {}
  OvRef(OvRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  OvRef& operator=(OvRef other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~OvRef() {
    if (p_) p_->unref();
  }

  // Holds p instead of the current node.
  void reset(T* p = nullptr) { *this = OvRef(p); }
  // Lets go of the node without destroying it (unrefNoDelete), so that it
  // can be handed to a caller or a group with a count of zero again.
  T* release() {
    T* p = std::exchange(p_, nullptr);
    if (p) p->unrefNoDelete();
    return p;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const OvRef& a, const OvRef& b) { return a.p_ == b.p_; }

private:
  T* p_ = nullptr;
};
