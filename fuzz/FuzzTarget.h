#pragma once
// Every fuzz target is one function over the bytes of one input, run by libFuzzer in the fuzz
// build and by replay_main.cpp over the stored corpus in the test suite.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
