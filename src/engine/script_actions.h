// Named actions a scripted run can call ("call NAME"): the game registers a few, for screenshots
// of states a script cannot reach by touch alone (an ad on screen, say).
#pragma once

#include <functional>
#include <map>
#include <string>

namespace eng {

class ScriptActions {
 public:
  static void Register(const std::string& name, std::function<void()> action) { Table()[name] = std::move(action); }
  // False when no action has that name.
  static bool Run(const std::string& name) {
    auto it = Table().find(name);
    if (it == Table().end() || !it->second) return false;
    it->second();
    return true;
  }
  static void Clear() { Table().clear(); }

 private:
  static std::map<std::string, std::function<void()>>& Table() {
    static std::map<std::string, std::function<void()>> table;
    return table;
  }
};

}  // namespace eng
