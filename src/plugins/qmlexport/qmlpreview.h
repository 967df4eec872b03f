#pragma once

#include <designercore/model/modelids.h>

#include <QDialog>
#include <QSize>
#include <QTemporaryDir>

#include <optional>
#include <string_view>

QT_BEGIN_NAMESPACE
class QQuickWidget;
QT_END_NAMESPACE

namespace DesignerCore {
class ProjectModel;
class ProjectStorageInterface;
} // namespace DesignerCore

namespace QmlExport {

// The top-level object of the page that holds the first selected node that
// lies on the page, else the page's first object; null when none.
DesignerCore::NodeId previewRoot(const DesignerCore::ProjectStorageInterface &storage, DesignerCore::PageId page);

// Exports the project into the folder and writes "Preview.qml" there, the
// preview root of the active (else the first) page centred in an Item.
// Returns the size to show it at, or nothing when there is nothing to show.
std::optional<QSize> writePreview(DesignerCore::ProjectModel &model,
                                  const QString &folder,
                                  std::string_view projectName);

// Shows a written preview live; the folder goes with the dialog.
class QmlPreviewDialog : public QDialog
{
public:
    QmlPreviewDialog(QTemporaryDir &&directory, QSize size, QWidget *parent = nullptr);
    ~QmlPreviewDialog() override;

    QQuickWidget *quickWidget() const { return m_quickWidget; }
    QString directoryPath() const { return m_directory.path(); }

private:
    QTemporaryDir m_directory;
    QQuickWidget *m_quickWidget;
};

} // namespace QmlExport
