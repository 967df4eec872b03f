#pragma once

#include "imagefiles.h"

#include <designercore/model/modelids.h>

#include <QByteArray>
#include <QSize>
#include <QStringList>

#include <optional>
#include <string>
#include <variant>
#include <vector>

QT_BEGIN_NAMESPACE
class QMessageBox;
class QWidget;
QT_END_NAMESPACE

namespace DesignerCore {
class ProjectModel;
}

namespace Assets {

struct ImportedFile
{
    std::string mimeType;
    std::string mimeSubtype;
    std::string displayName;
    QByteArray content;
    QSize size;
    DesignerCore::AssetId existingAssetId;

    ImportedFile() = default;
    ImportedFile(ImportedFile &&) = default;
    ImportedFile &operator=(ImportedFile &&) = default;
    ImportedFile(const ImportedFile &) = delete;
    ImportedFile &operator=(const ImportedFile &) = delete;
};

enum class RejectReason { UnsupportedFormat, Unreadable, TooLarge };

struct RejectedFile
{
    QString path;
    RejectReason reason;
};

enum class DuplicateHandling { Update, CreateCopy };

struct ImportFiles
{
    std::vector<ImportedFile> files;
    std::vector<RejectedFile> rejectedFiles;
    DuplicateHandling duplicateHandling = DuplicateHandling::CreateCopy;
};

class ImportResult : public std::optional<ImportFiles>
{
public:
    using std::optional<ImportFiles>::optional;
    using std::optional<ImportFiles>::operator=;

    // Releases the file contents early.
    void reset() { std::optional<ImportFiles>::reset(); }
};

struct ImportedAsset
{
    DesignerCore::AssetId assetId;
    QSize size;
    std::string displayName;
};

QString rejectReasonText(RejectReason reason);

QStringList chooseImageFiles(QWidget *parent, const QString &caption);
// Decodes nothing whose declared size passes the allocation limit.
std::variant<ImportedFile, RejectReason> decodeImage(QByteArray bytes, std::string displayName);
// Shows its own warning and question; empty when there is nothing to store
// or the user cancelled. Storage errors of the duplicate lookup propagate.
ImportResult readImageFiles(DesignerCore::ProjectModel &model,
                            const ImageFileReader &reader,
                            QWidget *parent,
                            const QStringList &paths);
// Runs inside the caller's transaction; errors propagate.
std::vector<ImportedAsset> storeImportedAssets(DesignerCore::ProjectModel &model, const ImportResult &result);
// The panel's whole import under "Import assets"; shows "Import Failed" on
// any storage error.
void importImageFiles(DesignerCore::ProjectModel &model,
                      const ImageFileReader &reader,
                      QWidget *parent,
                      const QStringList &paths);
void showImportFailed(QWidget *parent);
QString shortenedList(const QStringList &lines);
void widenMessageBox(QMessageBox &box);

} // namespace Assets
