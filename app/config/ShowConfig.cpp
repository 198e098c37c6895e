// Prints the configuration found in the current folder (stand-in until the main window exists).
#include <cstdio>

int main()
{
    std::printf("Framewise configuration: reader not built yet.\n");
    return 0;
}
