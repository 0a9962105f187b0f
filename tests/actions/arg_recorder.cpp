// Stands in for the player: writes its arguments, each ended by a NUL byte, to
// the file named by $VANTREL_ARGS_FILE (whole, under a temporary name first).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* out = std::getenv("VANTREL_ARGS_FILE");
    if (!out || !*out) return 2;
    const std::string temp = std::string(out) + ".part";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return 1;
    for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::char_traits<char>::length(argv[i]) + 1, file);
    if (std::fclose(file) != 0) return 1;
    return std::rename(temp.c_str(), out) == 0 ? 0 : 1;
}
