#pragma once

#include "qtsingleapplication.h"

namespace SharedTools {

// QD_FREEZE_DETECTOR: logs every top-level event delivery on the main thread
// that takes longer than the threshold, with the event and its receiver.
class ApplicationWithFreezerDetector : public QtSingleApplication
{
public:
    ApplicationWithFreezerDetector(const QString &id, int &argc, char **argv, qint64 thresholdMs);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    bool m_inNotify = false;
    const QString m_align;
    qint64 m_thresholdMs = 100;
    qint64 m_totalMs = 0;
};

} // namespace SharedTools
