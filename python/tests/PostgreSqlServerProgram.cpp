// The viewer tests' throwaway PostgreSQL server for the Python tests: it
// starts the server, prints the folder of its socket on one line, runs until
// its standard input closes and stops the server then.
#include "host/viewer/tests/PostgreSqlServer.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const movrel::viewer::testing::PostgreSqlServer server;
    if (!server.Started()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.Problem()));
        return 1;
    }
    std::printf("%s %s\n", qPrintable(server.SocketFolder()), movrel::viewer::testing::PostgreSqlServer::kUser);
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
