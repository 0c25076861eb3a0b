// Checked references: a Ref reads empty once its object or component is destroyed.
#pragma once

#include <memory>

namespace eng {

// Shared by an object or component and every Ref to it; cleared on destruction.
struct LifeToken {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target, std::shared_ptr<LifeToken> token) : ptr_(target), token_(std::move(token)) {
    if (!ptr_) token_.reset();
  }
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.get()), token_(other.token()) {
    if (!ptr_) token_.reset();
  }

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }
  const std::shared_ptr<LifeToken>& token() const { return token_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace eng
