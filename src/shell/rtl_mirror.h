// Mirrors its rectangle left to right while the language reads right to left (Arabic): a label
// that sits left of its switch moves to the right of it, an icon to the other end of its pill.
#pragma once

#include "engine/object.h"

class RtlMirror : public eng::Component {
 public:
  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }
  void Apply();
  bool mirrored() const { return mirrored_; }

 private:
  bool mirrored_ = false;
};
