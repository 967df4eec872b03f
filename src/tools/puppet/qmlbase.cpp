/*
 * Declares the options both modes share and gives the default for the steps a mode need not
 * override.
 */
#include "qmlbase.h"

#include "instances/support/projectfileenginehandler.h"

#include <QDebug>

namespace ZizIdozivez {

QmlBase::QmlBase(int &argc, char **argv)
    : m_argc(argc)
    , m_argv(argv)
{
    // main() picks the mode from argv before this parser exists; the options are declared so that
    // parse() accepts them.
    m_parser.setApplicationDescription(QStringLiteral("QML Runtime Provider for Orvex"));
    m_parser.addOption({QStringLiteral("qml-puppet"), QStringLiteral("Run the puppet (default)")});
    m_parser.addOption({QStringLiteral("qml-renderer"), QStringLiteral("Run QML Renderer")});
    m_parser.addOption({QStringLiteral("test"), QStringLiteral("Run test mode")});
}

QmlBase::~QmlBase() = default;

void QmlBase::initQmlRunner()
{
    // An override has to call this, as QmlPuppet does, or project names stay unmapped.
    installProjectFileEngineHandler();
}

int QmlBase::runTest()
{
    qDebug() << "Test mode is not implemented for this type of runner";
    return 0;
}

} // namespace ZizIdozivez
