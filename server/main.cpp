#include <cstdio>

int main(int, char **)
{
    std::fprintf(stderr, "lumora-server: not built yet\n");
    return 1;
}
