#pragma once

#include <QSet>
#include <QString>
#include <QXmlStreamReader>

namespace ADS {

// The reader of one pass over a layout document, with what the pass has
// seen so far.
class DockingStateReader : public QXmlStreamReader
{
public:
    using QXmlStreamReader::QXmlStreamReader;

    // Dock widget names met in this pass; a second mention is refused.
    QSet<QString> dockWidgetNames;
};

} // namespace ADS
