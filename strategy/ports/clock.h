// The clock a session reads and waits by: the host's `time`, a virtual clock in tests, or none
// at all in a simulation.
#pragma once

namespace deep_harbor {

class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock seconds.
    virtual double now() = 0;
    virtual void sleep(double seconds) = 0;
};

}  // namespace deep_harbor
