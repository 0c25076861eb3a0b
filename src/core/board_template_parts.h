// Small builders shared by the board's template files.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/color.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace eng {
class Image;
}

namespace board_parts {

// A UI child with an image that lets the pointer through.
eng::Image* AddImage(eng::Object* parent, std::string name, std::string texture, glm::vec2 size,
                     glm::vec2 position = glm::vec2(0.f), eng::Color color = eng::Color::White());

// The cell's own effects: a ring when it becomes an end point, stars when the stage is cleared.
eng::Template CellStartEffectTemplate();
eng::Template CellFinishEffectTemplate();

}  // namespace board_parts
