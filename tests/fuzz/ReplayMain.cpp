// The fuzz targets without libFuzzer: each file given (or each file in a folder given) goes through the target once,
// as libFuzzer replays a corpus. The regular build runs every target over its seed corpus this way, so every input
// that ever found a fault is replayed by the test suite; the sanitizer build fuzzes for real.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

int main (int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const fs::path path (argv[i]);
        if (fs::is_directory (path))
        {
            for (const auto& entry : fs::directory_iterator (path))
                if (entry.is_regular_file())
                    inputs.push_back (entry.path());
        }
        else
        {
            inputs.push_back (path);
        }
    }
    std::sort (inputs.begin(), inputs.end());
    if (inputs.empty())
    {
        std::fprintf (stderr, "usage: %s FILE_OR_FOLDER...: no input found\n", argv[0]);
        return 2;
    }

    for (const auto& path : inputs)
    {
        std::ifstream in (path, std::ios::binary);
        const std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        if (! in.good() && ! in.eof())
        {
            std::fprintf (stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        std::fprintf (stderr, "%s\n", path.filename().c_str());
        // A failed check aborts, naming itself; an input that passes returns here.
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
    }
    std::fprintf (stderr, "%zu inputs passed\n", inputs.size());
    return 0;
}
