#include "tools/soundgen/oscillator.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace soundgen {
namespace {

constexpr std::size_t kRingSize = 4096;  // > kSampleRate / 20 Hz, the lowest pitch

// Band-limited step correction (PolyBLEP): rounds the jumps of square and saw so that
// high notes do not fold back as harsh inharmonic whistles.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

Oscillator::Oscillator(Wave wave, std::vector<double> harmonics, std::uint64_t seed)
    : wave_(wave), harmonics_(std::move(harmonics)), rng_(seed) {
    if (harmonics_.empty()) harmonics_.push_back(1.0);
    if (wave_ == Wave::Noise) noiseTo_ = rng_.signedUnit();
}

double Oscillator::next(double hz) {
    if (wave_ == Wave::Pluck) return nextPluck(hz);
    const double dt = hz / kSampleRate;
    const double p = phase_;
    double out = 0.0;
    switch (wave_) {
    case Wave::Sine:
        for (std::size_t k = 0; k < harmonics_.size(); ++k) {
            const double partial = static_cast<double>(k + 1);
            if (partial * hz >= 0.45 * kSampleRate) break;
            out += harmonics_[k] * std::sin(kTwoPi * std::fmod(partial * p, 1.0));
        }
        break;
    case Wave::Triangle: {
        // Shifted a quarter cycle so that it starts at 0, rising.
        const double q = std::fmod(p + 0.75, 1.0);
        out = 4.0 * std::abs(q - 0.5) - 1.0;
        break;
    }
    case Wave::Saw: {
        // Shifted half a cycle so that it starts at 0.
        const double q = std::fmod(p + 0.5, 1.0);
        out = 2.0 * q - 1.0 - blep(q, dt);
        break;
    }
    case Wave::Square:
        out = (p < 0.5 ? 1.0 : -1.0) + blep(p, dt) - blep(std::fmod(p + 0.5, 1.0), dt);
        break;
    case Wave::Noise:
        if (hz <= 0.0) return rng_.signedUnit();
        // Random values at `hz` per second, joined by straight lines: lower rates give
        // darker, rumbling noise.
        if (p + dt >= 1.0) {
            noiseFrom_ = noiseTo_;
            noiseTo_ = rng_.signedUnit();
        }
        out = noiseFrom_ + (noiseTo_ - noiseFrom_) * p;
        break;
    case Wave::Pluck:
        break;
    }
    phase_ = std::fmod(p + dt, 1.0);
    return out;
}

// Karplus-Strong string: a burst of noise circulates through a delay of one period,
// averaged with its neighbour on each pass, so it rings at the pitch and mellows.
double Oscillator::nextPluck(double hz) {
    if (ring_.empty()) ring_.assign(kRingSize, 0.0);
    const std::size_t mask = kRingSize - 1;
    // The two-sample average adds half a sample of delay to the loop.
    const double period = kSampleRate / hz - 0.5;
    if (excitation_ < 0) {
        excitation_ = static_cast<std::int64_t>(std::ceil(period)) + 1;
        // The burst is smoothed so that the pick sounds like a fingertip, not a
        // hiss, and centred so that the string does not ring with an offset.
        double mean = 0.0;
        double smooth = 0.0;
        for (std::int64_t i = 0; i < excitation_; ++i) {
            smooth += 0.5 * (rng_.signedUnit() - smooth);
            ring_[static_cast<std::size_t>(i) & mask] = smooth;
            mean += smooth;
        }
        mean /= static_cast<double>(excitation_);
        for (std::int64_t i = 0; i < excitation_; ++i) ring_[static_cast<std::size_t>(i) & mask] -= mean;
    }
    double out;
    if (written_ < excitation_) {
        out = ring_[static_cast<std::size_t>(written_) & mask];
    } else {
        auto read = [&](double delay) {
            const double at = static_cast<double>(written_) - delay;
            const double base = std::floor(at);
            const double frac = at - base;
            const auto i = static_cast<std::int64_t>(base);
            const double a = ring_[static_cast<std::size_t>(i) & mask];
            const double b = ring_[static_cast<std::size_t>(i + 1) & mask];
            return a + (b - a) * frac;
        };
        out = 0.996 * 0.5 * (read(period) + read(period + 1.0));
        ring_[static_cast<std::size_t>(written_) & mask] = out;
    }
    ++written_;
    return out;
}

} // namespace soundgen
