#pragma once
// Weak handles to scene objects and components.
//
// A Ref reads as empty as soon as its target has been destroyed (at the end of
// the frame in which Destroy was called), so a class-wide "the one instance"
// field can simply be tested: `if (GameManager::instance) ...`.
#include <memory>

namespace engine {

// Shared liveness flag: the target clears it when it is destroyed.
struct Life {
    bool alive = true;
};

class Trackable {
public:
    Trackable() = default;
    // A copy is a new thing with its own life.
    Trackable(const Trackable&) : life_(std::make_shared<Life>()) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() { life_->alive = false; }

    const std::shared_ptr<Life>& life() const { return life_; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

class GameObject;
// What a Ref keeps of its target. An object's is read in Object.cpp, so a
// Ref to an object can be made where the object's class is not known.
inline const std::shared_ptr<Life>& LifeOf(const Trackable& target) { return target.life(); }
const std::shared_ptr<Life>& LifeOf(const GameObject& object);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = LifeOf(*target);
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { life_.reset(); ptr_ = nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    template <class U> friend class Ref;
    std::shared_ptr<Life> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
