// Objects (named nodes with a transform, children and components) and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/transform.h"

namespace eng {

class Object;
class Component;

namespace detail {
// A per-component byte the UI walk fills on its first visit with what the component is
// (canvas, graphic, ...), so later frames skip the casts; a component's type never changes.
uint8_t& WalkKindOf(Component& component);
}  // namespace detail

// Base of every behaviour. Hooks run in the fixed frame order documented in engine.h:
// Awake when added, OnEnable when it becomes active and enabled, Start before its
// first Update, Update/LateUpdate every frame while active, OnDisable, OnDestroy.
class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object* object() const { return object_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Active and enabled, with every ancestor active.
  inline bool isActiveAndEnabled() const;

  template <class Self>
  Ref<Self> RefTo(Self* self) {
    return Ref<Self>(self, token_);
  }
  Ref<Component> ref() { return Ref<Component>(this, token_); }
  const std::shared_ptr<LifeToken>& token() const { return token_; }

  // Starts a routine on this component; it runs at once up to its first wait and
  // stops when the component is destroyed or its object is deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}

 protected:
  Component() = default;

 private:
  friend class Object;
  friend class World;
  friend uint8_t& detail::WalkKindOf(Component&);
  Object* object_ = nullptr;
  bool enabled_ = true;
  uint8_t walkKind_ = 0;
  size_t registryIndex_ = 0;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  void ActivateHooks();
  void DeactivateHooks();
  // enabledCalled_ is true exactly while the component is active and enabled; the world keeps
  // a copy beside its registry so the per-frame passes skip the rest without touching them.
  void SetEnabledCalled(bool called);
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

class Object {
 public:
  // Creates an object under `parent` (or at the root of the current scene).
  static Object* Create(std::string name, Object* parent = nullptr);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Object* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Object* child(size_t i) const { return children_[i].get(); }
  Object* FindChild(std::string_view name) const;
  // Finds a descendant by a "/"-separated path of names.
  Object* Find(std::string_view path) const;
  // Re-parents; with worldPositionStays the world placement is kept.
  void SetParent(Object* parent, bool worldPositionStays = true);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Moves to that place among its siblings (clamped to the list).
  void SetSiblingIndex(int index);
  int siblingIndex() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (includeInactive || ch->activeSelf())
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_)
      if (includeInactive || ch->activeSelf()) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Ref<Object> ref() { return Ref<Object>(this, token_); }
  const std::shared_ptr<LifeToken>& token() const { return token_; }
  // Destroy has been requested and will happen at the end of the frame.
  bool destroyPending() const { return destroyPending_; }
  bool persistent() const { return persistent_; }
  // The draw serial of the last change to this object's place in the tree, its activation or its
  // components' (its transform's values have their own, Transform::changedAt).
  uint32_t changedAt() const { return changed_.at; }

 private:
  friend class World;
  friend class Component;
  friend void Destroy(Object*);
  friend void DestroyImmediate(Object*);
  friend void DontDestroyOnLoad(Object*);
  explicit Object(std::string name);
  void Attach(std::unique_ptr<Component> component);
  void RefreshActive();
  void SetPersistent();

  // What every frame's walks read comes first, so an object they only pass through costs them
  // one cache line.
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool persistent_ = false;
  ChangeStamp changed_;  // activation, parent, sibling place, components enabled or added
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Object* parent_ = nullptr;
  std::string name_;
  Transform transform_;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

inline uint8_t& detail::WalkKindOf(Component& component) { return component.walkKind_; }

inline bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

// Deferred destruction: the object and its subtree go at the end of the frame.
void Destroy(Object* object);
inline void Destroy(const Ref<Object>& object) { Destroy(object.get()); }
// Destroys at once (hooks run immediately). Use only outside iteration.
void DestroyImmediate(Object* object);
// Marks a root object (or the root of its tree) to survive scene loads.
void DontDestroyOnLoad(Object* object);

}  // namespace eng
