#pragma once

#include <QString>

#include <stdexcept>

namespace QmlPuppetCommunication {

// A puppet process that did not connect to the main program in time.
class PuppetConnectionError : public std::runtime_error
{
public:
    explicit PuppetConnectionError(const QString &connectionName)
        : std::runtime_error((connectionName + QStringLiteral(" puppet did not connect")).toStdString())
    {}
};

} // namespace QmlPuppetCommunication
