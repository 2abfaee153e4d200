// The store tests, and the writers against a server that stops, on one PostgreSQL server of
// the program's own (started once for all of them).
#include "PostgresServer.h"
#include "StoreEngine.h"

#include <QCoreApplication>

#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    TPostgresServer server;
    if (!server.Start()) {
        std::fprintf(stderr, "The PostgreSQL server cannot be started: %s\n", server.Error().toLocal8Bit().constData());
        return 1;
    }
    TestServer = &server;
    const int result = RUN_ALL_TESTS();
    TestServer = nullptr;
    return result;
}
