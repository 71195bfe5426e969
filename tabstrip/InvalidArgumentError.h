// Raised for an index outside the list a call works on; the object is left
// unchanged.
#pragma once

#include <stdexcept>
#include <string>

namespace movrel {

class InvalidArgumentError : public std::invalid_argument {
public:
    explicit InvalidArgumentError(const std::string& what) : std::invalid_argument(what) {}
};

}  // namespace movrel
