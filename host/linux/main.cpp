// Launcher of the Tillora app: loads data/libapp.so from beside the program
// and hands control to it. Closing the window ends the program.

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return ".";
    std::string full(path, size_t(n));
    const auto slash = full.rfind('/');
    return slash == std::string::npos ? "." : full.substr(0, slash);
}

} // namespace

int main()
{
    const std::string library = programFolder() + "/data/libapp.so";
    void *handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "tillora: cannot load %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    using Entry = int (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "tillora_main"));
    if (!entry) {
        std::fprintf(stderr, "tillora: %s has no entry point\n", library.c_str());
        return 1;
    }
    return entry();
}
