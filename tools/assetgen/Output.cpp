/*
 * Saves generated files below the root folder while keeping a running list and byte total, and
 * packs sample buffers into WAV bytes. Text goes through the same write as binary data, so both
 * are counted alike. encodeWav only returns bytes; the caller passes them to write.
 */
#include "tools/assetgen/Output.h"

#include <fstream>
#include <stdexcept>

namespace assetgen {

void Output::write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const auto path = root_ / relative;
    std::error_code ec;
    // A failure here is not reported at once; the file then fails to open and the exception names
    // the path.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path.string());
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("write failed: " + path.string());
    // Reached only after the checks, so a failed file is not listed; writing one path twice lists
    // and counts it twice.
    written_.push_back(relative);
    bytes_ += bytes.size();
}

void Output::writeText(const std::string& relative, const std::string& text) {
    write(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
}

namespace {
// WAV numbers are little-endian, low byte first.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void putTag(std::vector<std::uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}
}  // namespace

std::vector<std::uint8_t> encodeWav(const Buffer& buffer) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(buffer.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, kRate);
    put32(b, kRate * 2);
    put16(b, 2);
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (double v : buffer.s) {
        if (v > 1) v = 1;
        if (v < -1) v = -1;
        double scaled = v * 32767.0;
        // Rounds halves away from zero: 0.5 scales to 16383.5 and becomes 16384.
        long q = static_cast<long>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
        put16(b, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))));
    }
    return b;
}

}  // namespace assetgen
