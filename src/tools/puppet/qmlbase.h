#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QObject>

#include <memory>

namespace ZizIdozivez {

// What both modes of the puppet program share: the application object, the
// command line and the steps main runs them through.
class QmlBase : public QObject
{
    Q_OBJECT

public:
    QmlBase(int &argc, char **argv);
    ~QmlBase() override;

    virtual void initCoreApp() = 0;
    virtual void initParser() = 0;
    virtual void initQmlRunner();
    virtual int runTest();
    // Once the event loop is through, before the runner and the application
    // go; a mode that ends the process here does not return.
    virtual void endRun(int status) { Q_UNUSED(status) }

    QCommandLineParser &parser() { return m_parser; }
    QCoreApplication *application() const { return m_application.get(); }
    void setApplication(std::shared_ptr<QCoreApplication> application) { m_application = std::move(application); }
    int &argc() { return m_argc; }
    char **argv() const { return m_argv; }

private:
    std::shared_ptr<QCoreApplication> m_application;
    QCommandLineParser m_parser;
    int m_argc;
    char **m_argv;
};

} // namespace ZizIdozivez
