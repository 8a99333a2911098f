// Runs a libFuzzer harness without libFuzzer: every seed file, then a fixed
// number of deterministic mutations of them. Lets the harnesses run as
// ordinary tests with any compiler; `make fuzz` builds the real fuzzers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional, as in libFuzzer: set-up before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<uint8_t>;

void AddSeed(const std::filesystem::path& path, std::vector<Bytes>& seeds)
{
    std::ifstream in(path, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Mutate(const std::vector<Bytes>& seeds, std::mt19937& rng)
{
    Bytes data = seeds[rng() % seeds.size()];
    const int steps = 1 + static_cast<int>(rng() % 8);
    for (int s = 0; s < steps; ++s) {
        const size_t size = data.size();
        switch (rng() % 7) {
        case 0:  // flip a bit
            if (size)
                data[rng() % size] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:  // an interesting byte
            if (size) {
                static const uint8_t interesting[] = {0, ',', ';', '\r', '\n', 19, '.', '-',
                                                      '9', ' ', 0x8E, 0xFF, '\t', '"'};
                data[rng() % size] = interesting[rng() % sizeof interesting];
            }
            break;
        case 2:  // insert a byte
            data.insert(data.begin() + (size ? rng() % (size + 1) : 0), static_cast<uint8_t>(rng()));
            break;
        case 3:  // erase a range
            if (size) {
                const size_t at = rng() % size;
                const size_t n = 1 + rng() % std::min<size_t>(16, size - at);
                data.erase(data.begin() + at, data.begin() + at + n);
            }
            break;
        case 4:  // repeat a range
            if (size) {
                const size_t at = rng() % size;
                const size_t n = 1 + rng() % std::min<size_t>(64, size - at);
                Bytes piece(data.begin() + at, data.begin() + at + n);
                data.insert(data.begin() + rng() % (size + 1), piece.begin(), piece.end());
            }
            break;
        case 5: {  // splice with another seed
            const Bytes& other = seeds[rng() % seeds.size()];
            if (!other.empty() && size) {
                const size_t cut = rng() % size;
                const size_t from = rng() % other.size();
                data.resize(cut);
                data.insert(data.end(), other.begin() + from, other.end());
            }
            break;
        }
        default:  // a long run of digits
            data.insert(data.begin() + (size ? rng() % (size + 1) : 0), 20 + rng() % 40, '9');
            break;
        }
        if (data.size() > 1 << 16)
            data.resize(1 << 16);
    }
    return data;
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    long runs = 2000;
    std::vector<Bytes> seeds{{}};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-runs=", 6) == 0) {
            runs = std::atol(argv[i] + 6);
            continue;
        }
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    AddSeed(entry.path(), seeds);
        } else if (std::filesystem::is_regular_file(path)) {
            AddSeed(path, seeds);
        }
    }
    for (const Bytes& seed : seeds)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    std::mt19937 rng(12345);
    for (long r = 0; r < runs; ++r) {
        const Bytes data = Mutate(seeds, rng);
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    std::printf("%zu seeds and %ld mutations ran without a crash\n", seeds.size(), runs);
    return 0;
}
