// Measures of a recorded sound for the sound tests: the amplitude of one
// frequency, the frequency of a wave by its rising crossings, and the
// samples of a 16-bit WAV file.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The amplitude of the component at freq Hz (a sine of amplitude A reads
// A), by a Hann-windowed single-frequency transform over all of s.
inline double amplitudeAt(const std::vector<double>& s, double freq, double rate) {
    const double pi = std::acos(-1.0);
    double re = 0, im = 0, windowSum = 0;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * pi * double(i) / double(n - 1));
        const double a = 2 * pi * freq * double(i) / rate;
        re += s[i] * w * std::cos(a);
        im += s[i] * w * std::sin(a);
        windowSum += w;
    }
    return 2 * std::sqrt(re * re + im * im) / windowSum;
}

// The strongest component between low and high Hz, in steps of step Hz.
inline double strongestBetween(const std::vector<double>& s, double low, double high, double step, double rate,
                               double* at = nullptr) {
    double best = 0;
    for (double f = low; f <= high; f += step) {
        const double a = amplitudeAt(s, f, rate);
        if (a > best) {
            best = a;
            if (at) *at = f;
        }
    }
    return best;
}

// The frequency of a wave from its crossings of its mean going up, each
// placed between its two samples: (last - first) / (crossings - 1) periods.
inline double crossingFrequency(const std::vector<double>& s, double rate) {
    double mean = 0;
    for (double v : s) mean += v;
    mean /= double(s.size());
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < mean && s[i] >= mean) {
            const double at = double(i - 1) + (mean - s[i - 1]) / (s[i] - s[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0;
}

// The samples of a 16-bit mono PCM WAV file's bytes from sample `from` on;
// empty when the header is not one.
inline std::vector<double> wavSamples16(const std::string& bytes, size_t from = 0) {
    std::vector<double> s;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes[34] != 16) return s;
    for (size_t i = 44 + 2 * from; i + 1 < bytes.size(); i += 2)
        s.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return s;
}
