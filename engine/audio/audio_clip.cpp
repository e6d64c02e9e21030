/*
 * Reads a sound file's sample rate, channels and frame count into an AudioClip without keeping any
 * samples. readAudioClip loads the whole file, picks readWav or readOgg by its leading bytes
 * rather than its extension, and works out the length from what they filled in. Both helpers
 * return an empty string or the fault, which readAudioClip puts after the relative path.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/ogg_length.h"

namespace stage {

namespace {

std::string readWav(const std::filesystem::path& file, AudioClip& clip) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &wav, &buffer, &bytes))
        return std::string("not a readable WAV file (") + SDL_GetError() + ")";
    // Only the byte count is needed from here on, so the samples are released before any return.
    SDL_FreeWAV(buffer);
    // 16-bit stereo gives 16 / 8 * 2 = 4 bytes per frame, so 176400 bytes are 44100 frames.
    const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    if (wav.freq <= 0 || frameBytes <= 0) return "a WAV file with no sample rate or channels";
    clip.sampleRate = wav.freq;
    clip.channels = wav.channels;
    clip.frames = bytes / frameBytes;
    return "";
}

std::string readOgg(const std::vector<unsigned char>& bytes, AudioClip& clip) {
    OggInfo info;
    if (auto e = readOggInfo(bytes, info); !e.empty()) return e;
    clip.sampleRate = info.sampleRate;
    clip.channels = info.channels;
    clip.frames = info.frames;
    return "";
}

} // namespace

std::shared_ptr<AudioClip> readAudioClip(const std::filesystem::path& file, std::string_view relative,
                                         std::string& error) {
    // One read of the whole file (a byte-by-byte stream iterator is many times slower, and
    // every clip of a scene is read when it loads).
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // The stream opens at its end, so tellg gives the size; its -1 on failure becomes 0.
    std::vector<unsigned char> bytes(in ? static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        error = std::string(relative) + ": cannot read the file";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->file = file;
    clip->name = file.stem().string();
    std::string fault;
    // The size tests come first so that memcmp never reads past a short file.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        fault = readWav(file, *clip);
    else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        fault = readOgg(bytes, *clip);
    else
        fault = "not a WAV or OGG file";
    if (!fault.empty()) {
        error = std::string(relative) + ": " + fault;
        return nullptr;
    }
    clip->length = static_cast<double>(clip->frames) / clip->sampleRate;
    return clip;
}

} // namespace stage
