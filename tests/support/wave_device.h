#pragma once
// OpenAL Soft's wave-file device for tests: a configuration file that sends the device's
// output to a WAV file instead of a sound card, and a reader for that file.
//
// OpenAL reads its configuration once per process, at the first device opened, from the
// file ALSOFT_CONF names: a process (a test, or a game run as a child) gets one output file.
// The wave device writes in real time, so what lands in the file follows the wall clock.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The text of an alsoft.conf for the given drivers, writing a mono 16-bit file at 44.1 kHz.
inline std::string WaveConfig(const std::string& wavPath, const std::string& drivers = "wave") {
    return "drivers = " + drivers +
           "\n[general]\nchannels = mono\nsample-type = int16\nfrequency = 44100\n[wave]\nfile = " + wavPath + "\n";
}

// Points this process's OpenAL at a wave device, once; returns the WAV file's path. Call it
// before the first device is opened in the process.
inline const std::string& UseWaveDeviceInThisProcess() {
    static const std::string wav = [] {
        std::filesystem::path folder =
            std::filesystem::path(testing::TempDir()) / ("quayside-wave-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::string path = (folder / "out.wav").string();
        std::string conf = (folder / "alsoft.conf").string();
        std::ofstream(conf) << WaveConfig(path);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        return path;
    }();
    return wav;
}

// A WAV file's samples, mixed down to mono, -1..1.
struct WaveFile {
    int sampleRate = 0;
    std::vector<float> samples;

    double seconds() const { return sampleRate ? double(samples.size()) / sampleRate : 0.0; }
    // RMS and peak between two times in seconds, clipped to the file.
    float Rms(double from, double to) const {
        auto [begin, end] = Range(from, to);
        double sum = 0.0;
        for (std::size_t i = begin; i < end; ++i) sum += double(samples[i]) * samples[i];
        return end > begin ? static_cast<float>(std::sqrt(sum / double(end - begin))) : 0.0f;
    }
    float Peak(double from, double to) const {
        auto [begin, end] = Range(from, to);
        float peak = 0.0f;
        for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, std::abs(samples[i]));
        return peak;
    }

private:
    std::pair<std::size_t, std::size_t> Range(double from, double to) const {
        auto at = [&](double t) {
            return std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, t) * sampleRate));
        };
        return {at(from), at(to)};
    }
};

// Reads 16-bit PCM or 32-bit float WAV files (plain or extensible); nullopt otherwise.
inline std::optional<WaveFile> ReadWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](std::size_t at) { std::uint16_t v; std::memcpy(&v, bytes.data() + at, 2); return v; };
    auto u32 = [&](std::size_t at) { std::uint32_t v; std::memcpy(&v, bytes.data() + at, 4); return v; };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    int format = 0, channels = 0, bits = 0;
    WaveFile wave;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::string id(bytes.data() + at, 4);
        std::size_t size = u32(at + 4);
        std::size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            format = u16(body);
            channels = u16(body + 2);
            wave.sampleRate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
            if (format == 0xFFFE && body + 26 <= bytes.size()) format = u16(body + 24);  // the sub-format's tag
        } else if (id == "data" && channels > 0) {
            // A device still writing leaves the size unfinished: read what is there.
            size = std::min(size, bytes.size() - body);
            const std::size_t frame = static_cast<std::size_t>(channels) * (bits / 8);
            for (std::size_t f = body; frame && f + frame <= body + size; f += frame) {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c) {
                    if (format == 1 && bits == 16) {
                        std::int16_t v;
                        std::memcpy(&v, bytes.data() + f + c * 2, 2);
                        sum += v / 32768.0f;
                    } else if (format == 3 && bits == 32) {
                        float v;
                        std::memcpy(&v, bytes.data() + f + c * 4, 4);
                        sum += v;
                    } else {
                        return std::nullopt;
                    }
                }
                wave.samples.push_back(sum / channels);
            }
            return wave;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace testing_support
