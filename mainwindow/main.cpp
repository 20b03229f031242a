#include <cstdio>

int main(int, char**)
{
    std::puts("Orvane: the main window is not built yet; this build holds the data model, numerics and their tests.");
    return 0;
}
