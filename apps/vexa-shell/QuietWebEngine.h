#pragma once
// The web engine talks on standard error at every start: Qt WebEngine's context dump,
// Chromium's own log (D-Bus, GPU, sandbox), Qt's warnings about the platform. None of
// it is the game's or the shell's; without --verbose it is not shown.
namespace vexa {

// Before the QApplication and the first web engine object: Chromium reads its flags once,
// in the browser process, and hands them to its helper processes.
void keepWebEngineQuiet();

} // namespace vexa
