#pragma once
// The one error type of bad scene data: its message names the file, the object path and the field.

#include <stdexcept>
#include <string>

namespace tw {

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tw
