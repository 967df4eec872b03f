#pragma once

#include <QProcess>

namespace Utils {

// The program's process class; the process reaper accepts it like any
// QProcess.
class ProcessHelper : public QProcess
{
    Q_OBJECT

public:
    explicit ProcessHelper(QObject *parent = nullptr) : QProcess(parent) {}
};

} // namespace Utils
