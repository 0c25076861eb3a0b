// NormalRng pieces that need <cmath>.
#include "normal_rng.h"

#include <cmath>

namespace artgen {

double NormalRng::Normal() {
  const double u1 = 1.0 - Uniform(), u2 = Uniform();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

}  // namespace artgen
