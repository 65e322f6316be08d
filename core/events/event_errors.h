#pragma once
// Errors raised by the event registry and the event bus. They are programming
// errors of the caller (a missing name, an event used with two signatures), so
// they are thrown rather than logged.

#include <stdexcept>
#include <string>

namespace EventSystems {

// A required argument was absent. ParamName() names the parameter.
class ArgumentNullException : public std::invalid_argument {
  public:
    explicit ArgumentNullException(const std::string& paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          paramName_(paramName) {}
    const std::string& ParamName() const { return paramName_; }

  private:
    std::string paramName_;
};

// An event was added to, raised or removed with another listener signature than
// the one its entry was created with.
class InvalidCastException : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

}  // namespace EventSystems
