// Object tree, component attachment and activation.
#include "engine/object.h"

#include <algorithm>

#include "engine/engine.h"

namespace eng {

// Runs the tree of objects and calls the component hooks as it changes. Objects own their children
// and components, roots belong to the World, and activation flows downwards: SetActive and
// SetParent lead to RefreshActive, which updates the cached flag and calls ActivateHooks or
// DeactivateHooks. The flags awoken_ and enabledCalled_ keep Awake to a single call and make
// OnEnable and OnDisable alternate, whichever path reached them.
Component::~Component() { token_->alive = false; }

Transform& Component::transform() const { return object_->transform(); }

void Component::SetEnabledCalled(bool called) {
  enabledCalled_ = called;
  World::Get().SetRunning(this, called);
}

void Component::SetEnabled(bool enabled) {
  if (object_ && enabled != enabled_) object_->changed_.Touch();
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object, or before Awake, just the flag is stored; ActivateHooks reads it when
  // the object becomes active.
  if (!object_->activeInHierarchy() || !awoken_) return;
  if (enabled && !enabledCalled_) {
    // Recorded before the hook runs, so an OnEnable that disables its own component still gets the
    // matching OnDisable.
    SetEnabledCalled(true);
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    SetEnabledCalled(false);
    OnDisable();
  }
}

void Component::ActivateHooks() {
  if (!awoken_) {
    // Set before Awake, so an Awake that switches its own object off and on does not run twice.
    awoken_ = true;
    Awake();
  }
  // Tested after Awake, which may have disabled the component, deactivated the object or already
  // caused OnEnable.
  if (enabled_ && !enabledCalled_ && object_->activeInHierarchy()) {
    SetEnabledCalled(true);
    OnEnable();
  }
}

void Component::DeactivateHooks() {
  if (enabledCalled_) {
    SetEnabledCalled(false);
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  // The shared state is taken from the promise before the World takes over the coroutine, which
  // may run to its end inside AddRoutine.
  RoutineHandle handle(h.promise().state);
  World::Get().AddRoutine(this, h);
  return handle;
}

void Component::StopRoutine(const RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() { World::Get().StopRoutinesOf(this); }

Object::Object(std::string name) : name_(std::move(name)), transform_(this) {}

Object::~Object() {
  // Marked dead first, so code that checks the token while the children go already sees this
  // object as gone.
  token_->alive = false;
  // Children first, then components, so a component's destructor never sees a half-torn subtree.
  children_.clear();
  components_.clear();
}

Object* Object::Create(std::string name, Object* parent) {
  auto owned = std::unique_ptr<Object>(new Object(std::move(name)));
  Object* raw = owned.get();
  if (parent) {
    raw->parent_ = parent;
    raw->persistent_ = parent->persistent_;
    parent->children_.push_back(std::move(owned));
    // Copied straight from the parent, so components added under an inactive parent wait for
    // activation before Awake.
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    World::Get().AddRoot(std::move(owned));
  }
  return raw;
}

Object* Object::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// Takes one name per round: "A/B" finds child A, then its child B. An empty path gives this
// object, a missing name nullptr.
Object* Object::Find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    at = at->FindChild(head);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Object*>(at);
}

void Object::Attach(std::unique_ptr<Component> component) {
  changed_.Touch();
  Component* raw = component.get();
  // The owner and the registry entry must be in place before the hooks: they may use object(), and
  // SetEnabledCalled reports to the World.
  raw->object_ = this;
  components_.push_back(std::move(component));
  World::Get().RegisterComponent(raw);
  if (activeInHierarchy_) raw->ActivateHooks();
}

void Object::SetActive(bool active) {
  changed_.Touch();
  if (active_ == active) return;
  active_ = active;
  RefreshActive();
}

// Recomputes the cached hierarchy flag and runs enable/disable hooks where it changed.
void Object::RefreshActive() {
  bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) {
    // Children may still differ if this is a freshly re-parented subtree.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
    return;
  }
  activeInHierarchy_ = now;
  // Routines of the whole subtree stop before any OnDisable below runs.
  if (!now) World::Get().StopRoutinesUnder(this);
  // Loops by index because a hook may add components or children, which would invalidate
  // iterators. One added meanwhile is visited too, and its flags make the second call harmless.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (now)
      components_[i]->ActivateHooks();
    else
      components_[i]->DeactivateHooks();
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
  changed_.Touch();
  if (parent == parent_) return;
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  glm::vec3 worldPos{}, worldScale{};
  float worldRot = 0;
  // Measured while the old parent still applies; the local values are derived from it after the
  // move.
  if (worldPositionStays) {
    worldPos = transform_.position();
    worldScale = transform_.lossyScale();
    worldRot = transform_.worldRotationZ();
  }
  // Holds ownership between the two lists; without it the erase would delete this object.
  std::unique_ptr<Object> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    self = std::move(*it);
    siblings.erase(it);
  } else {
    self = World::Get().TakeRoot(this);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
    // Persistence is only gained here: moving out of a persistent tree keeps it.
    if (parent->persistent_) SetPersistent();
  } else {
    World::Get().AddRoot(std::move(self));
  }
  if (worldPositionStays) {
    glm::vec3 parentScale = parent ? parent->transform_.lossyScale() : glm::vec3(1.f);
    float parentRot = parent ? parent->transform_.worldRotationZ() : 0.f;
    // World scale 2 under a parent scale of 4 gives local 0.5; under a parent scale of 0 the world
    // value is used as it is.
    auto safeDiv = [](float a, float b) { return b == 0.f ? a : a / b; };
    transform_.localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                             safeDiv(worldScale.z, parentScale.z)};
    transform_.SetLocalRotationZ(worldRot - parentRot);
    transform_.SetPosition(worldPos);
  }
  // Comes last, so hooks see the new parent and the final placement.
  RefreshActive();
}

void Object::SetAsLastSibling() {
  changed_.Touch();
  auto& list = parent_ ? parent_->children_ : World::Get().MutableRoots();
  auto it = std::find_if(list.begin(), list.end(), [this](auto& c) { return c.get() == this; });
  // Rotating keeps the order of the others: A B C with A moved becomes B C A.
  if (it != list.end()) std::rotate(it, it + 1, list.end());
}

void Object::SetAsFirstSibling() {
  changed_.Touch();
  auto& list = parent_ ? parent_->children_ : World::Get().MutableRoots();
  auto it = std::find_if(list.begin(), list.end(), [this](auto& c) { return c.get() == this; });
  if (it != list.end()) std::rotate(list.begin(), it, it + 1);
}

void Object::SetSiblingIndex(int index) {
  changed_.Touch();
  auto& list = parent_ ? parent_->children_ : World::Get().MutableRoots();
  auto it = std::find_if(list.begin(), list.end(), [this](auto& c) { return c.get() == this; });
  if (it == list.end()) return;
  // Clamped to the last valid place: with four siblings, -5 becomes 0 and 9 becomes 3.
  const auto to = list.begin() + std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(list.size()) - 1);
  // The direction decides the range to rotate. In A B C D, D to 1 gives A D B C, and A to 2 gives
  // B C A D.
  if (to < it)
    std::rotate(to, it, it + 1);
  else
    std::rotate(it, it + 1, to + 1);
}

int Object::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : World::Get().roots();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Object::SetPersistent() {
  persistent_ = true;
  for (auto& c : children_) c->SetPersistent();
}

void Destroy(Object* object) {
  if (!object || object->destroyPending_) return;
  // Makes repeated calls in one frame queue the object once.
  object->destroyPending_ = true;
  World::Get().QueueDestroy(object);
}

void DestroyImmediate(Object* object) {
  if (object) World::Get().DestroyNow(object);
}

void DontDestroyOnLoad(Object* object) {
  if (!object) return;
  Object* root = object;
  while (root->parent_) root = root->parent_;
  root->SetPersistent();
}

}  // namespace eng
