// Test controls of the stand-in engine. Every setting starts from the
// environment, so a test of tillora.exe can set it for the child process:
//   STUB_DPI=144              DPI of every monitor (default 96)
//   STUB_FAIL=engine|view     the controller comes without that part
//   STUB_HOOK=0x0005=42,...   messages the top-level hook answers, with the answer
//   STUB_FIRST_FRAME=manual|<ms>  first frame after a redraw (default 0 ms)
//   STUB_LOG=<file>           every call is also appended to this file

#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Log and settings back to what the environment says.
void StubReset();
void StubSetDpi(UINT dpi);
// "" for none, "engine" or "view".
void StubSetFailure(const std::string &part);
void StubHookMessage(UINT message, LRESULT result);
// -1: frames only by StubPresentFrame().
void StubSetFirstFrameDelay(int ms);
// Presents a frame for every engine that waits for one.
void StubPresentFrame();

std::vector<std::string> StubLog();
HMONITOR StubLastMonitor();
// The view window of the newest controller still alive, or null.
HWND StubViewWindow();
