/*
 * A first argument "view" selects RunView, which receives it as argv[0]; otherwise RunQuarrin
 * runs.
 */
#include "host/QuarrinCommand.h"
#include "host/viewer/ViewCommand.h"

#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "view") == 0)
        return movrel::viewer::RunView(argc - 1, argv + 1);
    return movrel::host::RunQuarrin(argc, argv);
}
