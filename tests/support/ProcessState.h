#pragma once

#include <functional>

// The engine keeps process-wide state (format settings, clock, the date module's default load context, the order of
// the candidate separators, writer options, view formats, account and security registries, environment). Every test
// binary's main installs one listener that puts all of it back to where the run started after each test, so the tests
// of a binary pass whole and in any order, not only one per process.
namespace testsupport {

// Takes the start state (call after the start-up settings are made) and registers the listener.
void installProcessStateRestorer();

// A layer the support library does not link (the program's identity and stores) adds its own way back.
void addStateRestorer(std::function<void()> restore);

// What the listener does after each test; a test that must start clean in its middle may call it too.
void restoreProcessState();

} // namespace testsupport
