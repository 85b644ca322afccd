// The sound module's entry point (AudioModule.h): all the module shows of itself.
#include "AudioModule.h"
#include "QtMultimediaAudio.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT vexa::AudioDevice* vexaMakeAudioDevice()
{
    // No exception leaves through a C entry point.
    try {
        return new vexa::QtMultimediaDevice;
    } catch (...) {
        return nullptr;
    }
}
