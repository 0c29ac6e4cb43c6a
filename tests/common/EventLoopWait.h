#pragma once

#include <chrono>
#include <functional>

// Runs the test thread's event loop until `done` holds (true) or `timeout` passes (false, after one last
// look). The timeout bounds waits on outside parties (a server, a sound server, a child process); it is
// never a delay the logic depends on, which tests drive in virtual time.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));
