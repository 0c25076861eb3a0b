// Libraries opened when first used, so that start-up maps none of them. They stay loaded for the
// life of the process: their calls are kept in tables of pointers.
#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace eng::desktop {

// The first of `names` that opens, or null with the loader's reason in `why`.
inline void* OpenFirstLibrary(std::initializer_list<const char*> names, std::string* why) {
  for (const char* name : names)
    if (void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return lib;
  const char* reason = dlerror();
  *why = reason ? reason : "not found";
  return nullptr;
}

// Fills a table's pointers from one library; `all()` says whether every call was there.
class CallFinder {
 public:
  explicit CallFinder(void* lib) : lib_(lib) {}
  template <typename Fn>
  void operator()(Fn*& fn, const char* name) {
    fn = reinterpret_cast<Fn*>(dlsym(lib_, name));
    all_ = all_ && fn;
  }
  bool all() const { return all_; }

 private:
  void* lib_;
  bool all_ = true;
};

}  // namespace eng::desktop
