#pragma once

#include <utils/id.h>

#include <QObject>

namespace Core {

// Keeps the running tasks by type and offers their cancellation; one
// instance, made by ICore.
class ProgressManager : public QObject
{
    Q_OBJECT

public:
    static ProgressManager *instance();

signals:
    void taskStarted(Utils::Id type);
    void allTasksFinished(Utils::Id type);

public slots:
    void cancelTasks(Utils::Id type);

protected:
    ProgressManager();
    ~ProgressManager() override;

    virtual void doCancelTasks(Utils::Id type) = 0;
};

} // namespace Core
