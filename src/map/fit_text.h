// Shrinks a one-line text until it fits its rectangle: translations run longer than English.
#pragma once

#include <string>

#include "engine/object.h"

class FitText : public eng::Component {
 public:
  float designSize = 0.f;  // the size the layout asked for (taken from the text on the first fit)
  float minScale = 0.6f;   // never smaller than this share of it
  void LateUpdate() override;
  void Fit();

 private:
  std::string fitted_;
  std::string font_;
};
