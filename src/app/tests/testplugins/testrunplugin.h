#pragma once

#include <extensionsystem/iplugin.h>

// A plugin library whose private slots are test functions: two pass, one
// fails, and a data-driven one has a passing and a failing row.
class TestRunPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "testrun.json")

public:
    void initialize(const QStringList &) override {}

private slots:
    void testPasses();
    void testAlsoPasses();
    void testFails();
    void testRows_data();
    void testRows();
};
