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

// The credential of the servers the tests start, and the header naming it.
inline constexpr char TestSecret[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
inline const std::string TestAuthorization = std::string("Authorization: Bearer ") + TestSecret;

// For fixtures whose members need the application object: a base made
// before the members.
struct WithApplication
{
    WithApplication() { testApplication(); }
};

