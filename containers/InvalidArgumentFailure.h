#pragma once
// The platform's invalid-argument failure: raised by the containers (and the
// lists built on them) for an index outside the list. The automation layer
// catches it at its edge and turns it into E_INVALIDARG / an automation error.
#include <stdexcept>
#include <string>

namespace movrel {

class InvalidArgumentFailure : public std::invalid_argument {
public:
    explicit InvalidArgumentFailure(const std::string& what) : std::invalid_argument(what) {}
};

}  // namespace movrel
