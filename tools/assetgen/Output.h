#pragma once
// Writing the generated files below one output folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/Dsp.h"

namespace assetgen {

class Output {
public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}
    // Writes `bytes` to root/relative, making folders; throws std::runtime_error naming the path.
    void write(const std::string& relative, const std::vector<std::uint8_t>& bytes);
    void writeText(const std::string& relative, const std::string& text);
    const std::vector<std::string>& written() const { return written_; }
    std::size_t bytesWritten() const { return bytes_; }

private:
    std::filesystem::path root_;
    std::vector<std::string> written_;
    std::size_t bytes_ = 0;
};

// 16-bit PCM mono WAV at kRate; samples are clamped to [-1, 1] and rounded.
std::vector<std::uint8_t> encodeWav(const Buffer& buffer);

void writeSounds(Output& out);
void writePictures(Output& out);
void writeFigures(Output& out);
void writeMeshes(Output& out);
void writePalette(Output& out);

}  // namespace assetgen
