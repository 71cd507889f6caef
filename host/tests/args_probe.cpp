// Writes engineArguments() of its own command line to the file named by
// ARGS_PROBE_OUT: one argument a line, as hex bytes of its UTF-8 (empty line
// for an empty argument), so tests see exactly what the engine would get.

#include "host_utils.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    const char *path = std::getenv("ARGS_PROBE_OUT");
    if (!path)
        return 2;
    FILE *out = std::fopen(path, "w");
    if (!out)
        return 3;
    for (const std::string &argument : engineArguments()) {
        for (unsigned char c : argument)
            std::fprintf(out, "%02x", c);
        std::fprintf(out, "\n");
    }
    std::fclose(out);
    return 0;
}
