// The one way the tests wait: the event loop runs until what they wait for holds or a
// deadline passes. Nothing sleeps.
#pragma once

#include <functional>

// Runs the event loop until done() holds or timeoutMs passes; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 15000);

// Runs the event loop for ms. Only for a check that something does NOT happen, where no
// event marks the moment it would have: the time given is the time it would take if it
// did. Say at the call which event would have come.
void SettleEvents(int ms);
