/*
 * Picks the audio backend and wires clip loading to it. installAudio chooses the backend once and
 * hands it to the Audio system; the loader it registers then reads each clip and has the system's
 * backend prepare it, so decoding normally happens at load and not at the first start.
 */
#include "engine/audio/install.h"

#include <cstdlib>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/audio/dummy_backend.h"
#include "engine/audio/mixer_backend.h"

namespace stage {

namespace {

std::unique_ptr<AudioBackend> chooseBackend(Runtime& rt, bool headless) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (headless || (driver && std::strcmp(driver, "dummy") == 0))
        return std::make_unique<DummyAudioBackend>();
    std::string error;
    if (auto mixer = MixerAudioBackend::open(error)) return mixer;
    rt.log.write("Audio: " + error + "; sounds are simulated");
    return std::make_unique<DummyAudioBackend>();
}

} // namespace

Audio& installAudio(Runtime& rt, bool headless) {
    Audio& audio = rt.addSystem<Audio>(rt, chooseBackend(rt, headless));
    Audio* a = &audio;
    // The loader stays in rt.assets and holds the Audio system and rt by plain address, so both
    // must outlive any load of a clip.
    rt.assets.setLoader<AudioClip>([a, &rt](const std::filesystem::path& file, std::string_view relative,
                                            std::string& error) -> std::shared_ptr<Asset> {
        auto clip = readAudioClip(file, relative, error);
        if (!clip) return nullptr;
        // A clip the device cannot decode still loads with its length; playing it logs once.
        if (auto fault = a->backend().prepare(*clip); !fault.empty())
            rt.log.write("Audio: " + std::string(relative) + ": " + fault);
        return clip;
    });
    return audio;
}

} // namespace stage
