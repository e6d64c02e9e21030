#pragma once
#include <memory>

namespace stage {

// A weak handle to a scene object or component. It reads as none once its target has been
// destroyed, so a stored reference (a static instance, a selected item, a tween target)
// never dangles. T must derive from std::enable_shared_from_this through SceneObject or Component.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { reset(other.get()); }

    void reset(T* target = nullptr) {
        if (!target) { weak_.reset(); raw_ = nullptr; return; }
        weak_ = target->weakSelf();
        raw_ = target;
    }
    // The target, or nullptr once it has been destroyed.
    T* get() const { return (raw_ && !weak_.expired() && raw_->alive()) ? raw_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    Ref& operator=(T* target) { reset(target); return *this; }

private:
    std::weak_ptr<const void> weak_;
    T* raw_ = nullptr;
};

} // namespace stage
