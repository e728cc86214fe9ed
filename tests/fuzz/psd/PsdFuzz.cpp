// Fuzzes the layered-image decoder: the first byte picks the load tag, the rest
// is the document. Loads run under a 64 MiB budget of decoded memory.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Psd/PsdInternal.h"

namespace {

// The format's tokens, and the limits that make a slow or greedy input a
// finding, in the corpus replay as in a fuzzing run. A decode under the
// budget takes well under a second and far less memory than these allow.
// Flags given on the command line win.
char kDict[] = "-dict=" PSD_FUZZ_DICT;
char kTimeout[] = "-timeout=10";
char kRssLimit[] = "-rss_limit_mb=1024";
char kMallocLimit[] = "-malloc_limit_mb=256";
char* const kDefaults[] = {kDict, kTimeout, kRssLimit, kMallocLimit};
constexpr int kMaxArgs = 256;

bool given(int argc, char** argv, const char* flag) {
    const size_t name = size_t(std::strchr(flag, '=') - flag) + 1;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, name) == 0) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // libFuzzer reads its flags after this call.
    static char* args[kMaxArgs];
    int n = 0;
    for (int i = 0; i < *argc && n < kMaxArgs - 1; ++i) args[n++] = (*argv)[i];
    for (char* flag : kDefaults)
        if (n < kMaxArgs - 1 && !given(*argc, *argv, flag)) args[n++] = flag;
    args[n] = nullptr;
    *argc = n;
    *argv = args;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "r");
    psdr_image* image = nullptr;
    if (psdr_load_file(file, &image, data[0] % 6, size_t(64) << 20) == PSDR_OK) psdr_free(image);
    return 0;
}
