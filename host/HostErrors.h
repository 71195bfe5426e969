// The kinds of failure the host program reports, each with its own exit
// status: what the user gave it is wrong (2), the component failed (1), or
// the dialog has no display to open on (3).
#pragma once

#include <stdexcept>
#include <string>

namespace movrel::host {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitComponentFailure = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitNoDisplay = 3;

// The command line or the scenario is wrong; the message says where and why.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Activation, registration or a call into the component failed.
class ComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No display answers (or the platform chosen shows no window), so the
// dialog cannot be shown to anyone.
class NoDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace movrel::host
