#pragma once
// The sound module's one entry point. It is looked up by this C name once the module is
// open; the module and the shell come from one build, so the device it makes is used
// through Audio.h as it is.
#include "Audio.h"

namespace vexa {

// Makes the module's sound device, owned by the caller; null when it cannot.
using AudioModuleEntry = AudioDevice* (*)();
inline constexpr char kAudioModuleEntryName[] = "vexaMakeAudioDevice";

} // namespace vexa
