// Persistent singleton base: finds, builds or registers the one instance of T
// and keeps it across scene loads.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/engine.h"
#include "engine/resources.h"

namespace vx_detail {
template <class T>
std::string TypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
}
// The class name of the object's dynamic type.
template <class T>
std::string DynamicTypeName(const T& object) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(typeid(object).name());
}
}  // namespace vx_detail

template <class T>
class VxSingleton : public eng::Component {
 public:
  // The one T; built if needed: a registered instance, an active one in the loaded
  // scenes, the template "VxSingleton/<T>", or else a bare object named after T.
  static T* Instance() {
    if (T* live = _instance.get()) return live;
    if (T* found = eng::World::Get().FindComponent<T>()) {
      Register(found);
      return found;
    }
    const std::string name = vx_detail::TypeName<T>();
    if (auto tmpl = eng::Resources::LoadTemplate("VxSingleton/" + name)) {
      if (eng::Object* made = eng::Instantiate(*tmpl, nullptr)) {
        if (T* t = made->GetComponent<T>()) {
          Register(t);
          return t;
        }
        eng::Destroy(made);  // a template without T is no use; fall through to a bare one
      }
    }
    eng::Object* bare = eng::Object::Create(name);
    T* t = bare->AddComponent<T>();
    Register(t);
    return t;
  }
  static bool HasInstance() { return _instance.get() != nullptr; }

  void Touch() {}

 protected:
  // Creation hook: the first instance wins; a later duplicate's whole object goes.
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (!_instance.get()) {
      Register(self);
    } else if (_instance.get() != self) {
      eng::Destroy(object());
    }
  }
  // Quit handler.
  void OnApplicationQuit() override { _instance.reset(); }

  static inline eng::Ref<T> _instance;

 private:
  static void Register(T* t) {
    _instance = t->RefTo(t);
    eng::DontDestroyOnLoad(t->object());
  }
};
