// The live balance chart of a session that shows one.
#pragma once

namespace deep_harbor {

class LiveChart {
public:
    virtual ~LiveChart() = default;

    // Opens the chart window with the starting point.
    virtual void open(double initial_balance) = 0;
    // Redraws all the session's balance points with the stake of the coming spin.
    virtual void update(double coming_stake) = 0;
    // Hands the window over at the very end of the session.
    virtual void run() = 0;
};

}  // namespace deep_harbor
