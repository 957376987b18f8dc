// Replays the readers' fuzz inputs without libFuzzer, so that every build runs that corpus
// as a test: each argument is a file, or a directory whose files are all replayed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> Files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path Path(argv[i]);
        if (!std::filesystem::is_directory(Path)) {
            Files.push_back(Path);
            continue;
        }
        for (const auto& Entry : std::filesystem::directory_iterator(Path))
            if (Entry.is_regular_file())
                Files.push_back(Entry.path());
    }
    std::sort(Files.begin(), Files.end());
    for (const auto& File : Files) {
        std::ifstream In(File, std::ios::binary);
        const std::vector<uint8_t> Bytes{std::istreambuf_iterator<char>(In),
                                         std::istreambuf_iterator<char>()};
        std::printf("%s (%zu bytes)\n", File.filename().c_str(), Bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(Bytes.data(), Bytes.size());
    }
    std::printf("replayed %zu inputs\n", Files.size());
    return Files.empty() ? 1 : 0;
}
