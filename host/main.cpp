#include "host/QuarrinCommand.h"

int main(int argc, char** argv)
{
    return movrel::host::RunQuarrin(argc, argv);
}
