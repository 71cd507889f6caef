#pragma once
// The system's save dialog as the platform's file saver: installed once at
// start so that core's callers ask the user where a file goes.

// Makes Platform::files() ask with the system's dialog over the active window.
void installSaveDialog();
