// Popup base: the process-wide popup stack and the back-key rule (only the top popup hears it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "registry/vx_singleton.h"

// Where the settings popup was opened from: it shows restart and exit in play, other buttons on the map.
enum class SceneType : int32_t { UNKNOWN = 0, STAGE = 1, GAME = 2 };

class VxPopup : public eng::Component {
 public:
  // Open popups, oldest first; the last is the top popup. A popup enters on its first frame.
  static inline std::vector<eng::Ref<VxPopup>> listPopup;

  std::function<void()> onClose;
  bool IsClosed() const { return isClosed; }

  // Builds the popup from its template under `parent` (a scene's popup layer).
  template <class T>
  static T* Create(const eng::Template& tmpl, eng::Object* parent) {
    eng::Object* made = eng::Instantiate(tmpl, parent);
    T* popup = made ? made->GetComponent<T>() : nullptr;
    if (!popup) {
      eng::Log::Error("popup template '" + tmpl.name + "' has no " + vx_detail::TypeName<T>());
      if (made) eng::Destroy(made);
      return nullptr;
    }
    LogShown(vx_detail::TypeName<T>());
    return popup;
  }
  // The same for a popup class the caller does not know (a popup of a higher folder): the analytics
  // event names the class found on the template's root.
  static VxPopup* Create(const eng::Template& tmpl, eng::Object* parent);
  static int GetPopupCount();

  // The settings popup lives above the play scenes that open it; the app installs its opener. Unset, a
  // scene offers its own menu instead.
  static inline std::function<VxPopup*(eng::Object* parent, SceneType type)> openSettings;
  // Sends the back key to the top popup; callers check GetPopupCount() first.
  static void BackButtonPressed();
  // The back-key rule of every scene: true when the key went to a popup, so the scene does nothing else.
  static bool RouteBackKey();

  // Closes and destroys the popup at once; a second call does nothing.
  virtual void Close();
  virtual void OnBackButtonPressed() = 0;

  void Start() override;
  void OnDestroy() override;

 protected:
  bool isClosed = false;

 private:
  static void LogShown(const std::string& className);
  void Leave();
};
