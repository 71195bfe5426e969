// The quarrin command: a host of the component driven by a JSON scenario.
#pragma once

namespace movrel::host {

// Runs the command and gives its exit status: 0 done, 1 the component failed
// (registration, activation, a call), 2 bad usage or a bad scenario.
int RunQuarrin(int argc, char** argv);

}  // namespace movrel::host
