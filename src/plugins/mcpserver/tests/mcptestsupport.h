#pragma once

#include <QApplication>

#include <memory>
#include <string>
#include <string_view>

// One application object per test process, made on first use.
inline QCoreApplication &testApplication()
{
    static int argc = 1;
    static char name[] = "mcpserver_tests";
    static char *argv[] = {name, nullptr};
    static auto app = std::make_unique<QApplication>(argc, argv);
    return *app;
}

// For fixtures whose members need the application object: a base made
// before the members.
struct WithApplication
{
    WithApplication() { testApplication(); }
};

