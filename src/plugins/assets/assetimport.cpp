/*
 * Brings image files into a project in two stages. The first reads and decodes the files within a
 * shared size budget, looks up stored assets with the same type and name, and asks the user about
 * rejects and duplicates. The second writes the accepted files to the model, as updates or under
 * free names. An empty result between the two stages means there is nothing to store.
 * importImageFiles runs both stages, and only the second inside a transaction, so no transaction
 * is open while the stage's message boxes wait for an answer.
 */
#include "assetimport.h"

#include <qmlpuppetcommunication/svgdrawing.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <projectmanagement/uniquename.h>
#include <sqlite/sqliteexception.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
#include <map>
#include <tuple>

namespace Assets {

namespace {

Q_LOGGING_CATEGORY(importLog, "zel.assets.import")

QString tr(const char *text)
{
    // Free functions have no class context for translation, so the texts are looked up under
    // "Assets".
    return QCoreApplication::translate("Assets", text);
}

std::span<const std::byte> bytesOf(const QByteArray &bytes)
{
    // This is a view and not a copy, so the byte array must stay alive and unchanged while the
    // span is used.
    return std::as_bytes(std::span(bytes.constData(), static_cast<size_t>(bytes.size())));
}

using Key = std::tuple<std::string, std::string, std::string>;

Key keyOf(const ImportedFile &file)
{
    // These three fields decide whether two assets count as the same. The content isn't compared,
    // and a PNG and a JPEG with the same name don't clash.
    return {file.mimeType, file.mimeSubtype, file.displayName};
}

QString supportedFormatsText()
{
    QStringList names;
    for (const ImageFormatInfo &info : supportedImageFormats)
        names.append(QString::fromUtf8(info.longName.data(), static_cast<qsizetype>(info.longName.size())));
    return tr("Supported image formats: %1.").arg(names.join(QStringLiteral(", ")));
}

void lookUpDuplicates(DesignerCore::ProjectModel &model, std::vector<ImportedFile> &files)
{
    std::vector<Key> keys;
    keys.reserve(files.size());
    for (const ImportedFile &file : files)
        keys.push_back(keyOf(file));
    // Sorting puts keys with equal type and subtype next to each other, so the loop below needs
    // one storage query per group and not one per file.
    std::ranges::sort(keys);
    DesignerCore::AssetRecords pool;
    const DesignerCore::ProjectStorageInterface &storage = *model.projectStorage();
    for (auto group = keys.begin(); group != keys.end();) {
        auto end = std::find_if(group, keys.end(), [&](const Key &key) {
            return std::get<0>(key) != std::get<0>(*group) || std::get<1>(key) != std::get<1>(*group);
        });
        // The views point into keys, which must not change until the query has returned.
        std::vector<std::string_view> names;
        for (auto key = group; key != end; ++key)
            names.push_back(std::get<2>(*key));
        auto records = storage.fetchAssetsByDisplayNames(std::get<0>(*group), std::get<1>(*group), names);
        std::ranges::move(records, std::back_inserter(pool));
        group = end;
    }
    for (ImportedFile &file : files) {
        auto found = std::ranges::find_if(pool, [&](const DesignerCore::AssetRecord &record) {
            return std::string_view(record.mimeType) == file.mimeType
                   && std::string_view(record.mimeSubtype) == file.mimeSubtype
                   && std::string_view(record.displayName) == file.displayName;
        });
        // A record is removed once a file has claimed it. If two imported files share a key and
        // the pool holds one match, the first file gets the id and the second is later added as a
        // new asset.
        if (found != pool.end()) {
            file.existingAssetId = found->id;
            pool.erase(found);
        }
    }
}

} // namespace

QString rejectReasonText(RejectReason reason)
{
    // There is no default branch, so a compiler can warn when a new reason lacks a text. The empty
    // string covers values outside the enum.
    switch (reason) {
    case RejectReason::UnsupportedFormat:
        return tr("unsupported format");
    case RejectReason::Unreadable:
        return tr("file could not be read");
    case RejectReason::TooLarge:
        return tr("file is too large");
    }
    return {};
}

QStringList chooseImageFiles(QWidget *parent, const QString &caption)
{
    QFileDialog dialog(parent, caption);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    QStringList patterns;
    for (const ImageFormatInfo &info : supportedImageFormats)
        patterns.append(QString::fromUtf8(info.filePatterns.data(), static_cast<qsizetype>(info.filePatterns.size())));
    dialog.setNameFilter(QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    // Cancelling gives an empty list, which importImageFiles treats as nothing to do.
    if (dialog.exec() == QDialog::Accepted)
        return dialog.selectedFiles();
    return {};
}

std::variant<ImportedFile, RejectReason> decodeImage(QByteArray bytes, std::string displayName)
{
    const std::optional<ImageFormat> format = imageFormatOf(bytes);
    if (!format)
        return RejectReason::UnsupportedFormat;
    if (!QmlPuppetCommunication::isDrawingBounded(bytes))
        return RejectReason::TooLarge;
    QSize size;
    {
        // The buffer works on bytes itself, so this scope ends it and the reader before bytes is
        // moved into the result.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAllocationLimit(imageAllocationLimitMB);
        // A small file may declare a huge picture: check before decoding.
        const QSize declared = reader.size();
        // Counts four bytes per pixel, in 64 bits because the product can overflow an int: 30000 x
        // 30000 pixels make 3,600,000,000 bytes. An invalid declared size skips this test and
        // leaves the matter to the reader's own allocation limit.
        if (declared.isValid()
            && qint64(declared.width()) * declared.height() * 4 > qint64(imageAllocationLimitMB) * 1024 * 1024) {
            return RejectReason::Unreadable;
        }
        const QImage image = reader.read();
        if (image.isNull())
            return RejectReason::Unreadable;
        size = image.size();
    }
    ImportedFile file;
    file.mimeType = "image";
    file.mimeSubtype = formatInfo(*format).mimeSubtype;
    file.displayName = std::move(displayName);
    file.content = std::move(bytes);
    file.size = size;
    return file;
}

ImportResult readImageFiles(DesignerCore::ProjectModel &model,
                            const ImageFileReader &reader,
                            QWidget *parent,
                            const QStringList &paths)
{
    ImportFiles result;
    qint64 budget = maximumImportSize;
    for (const QString &path : paths) {
        // The budget is shared by all paths, so a later file may use only what the earlier ones
        // left, even if that is below the limit for a single file.
        FileRead bytes = reader.readFileBytes(path, std::min(budget, maximumFileSize));
        if (!bytes) {
            result.rejectedFiles.push_back(
                {path, bytes.error() == FileReadError::TooLarge ? RejectReason::TooLarge : RejectReason::Unreadable});
            continue;
        }
        // Must come before the move below, which takes the bytes away. A file that decodeImage
        // then rejects has still used up its part of the budget.
        budget -= bytes->size();
        // Drops only the last suffix: "photo.old.png" becomes "photo.old".
        std::string name = QFileInfo(path).completeBaseName().toStdString();
        auto decoded = decodeImage(std::move(*bytes), std::move(name));
        if (auto *reason = std::get_if<RejectReason>(&decoded))
            result.rejectedFiles.push_back({path, *reason});
        else
            result.files.push_back(std::get<ImportedFile>(std::move(decoded)));
    }

    if (!result.files.empty())
        lookUpDuplicates(model, result.files);

    // Comes before the check for an empty list, so the user learns the reasons even when no file
    // was accepted.
    if (!result.rejectedFiles.empty()) {
        QStringList lines;
        for (const RejectedFile &file : result.rejectedFiles)
            lines.append(QFileInfo(file.path).fileName() + QStringLiteral(": ") + rejectReasonText(file.reason));
        QMessageBox box(QMessageBox::Warning, tr("Import Assets"), tr("These files were not imported:"),
                        QMessageBox::Ok, parent);
        // The text contains file names, and plain text keeps a name with angle brackets from being
        // shown as markup.
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(shortenedList(lines) + QStringLiteral("\n\n") + supportedFormatsText());
        widenMessageBox(box);
        box.exec();
    }

    if (result.files.empty())
        return {};

    QStringList duplicates;
    for (const ImportedFile &file : result.files) {
        if (file.existingAssetId.isValid())
            duplicates.append(QString::fromStdString(file.displayName));
    }
    if (duplicates.isEmpty()) {
        result.duplicateHandling = DuplicateHandling::CreateCopy;
    } else {
        QMessageBox box(QMessageBox::Question, tr("Import Assets"),
                        tr("These assets already exist in this project with the same name and type:"),
                        QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(shortenedList(duplicates) + QStringLiteral("\n\n")
                               + tr("Update them with the imported files, or add the imported files under a new name?"));
        QPushButton *update = box.addButton(tr("Update"), QMessageBox::AcceptRole);
        QPushButton *copy = box.addButton(tr("Create Copy"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        // Pressing Enter picks the choice that leaves the existing assets unchanged.
        box.setDefaultButton(copy);
        widenMessageBox(box);
        box.exec();
        // Cancel, Escape and closing the box all reach the last branch, which drops the whole
        // import, including files that had no duplicate.
        if (box.clickedButton() == update)
            result.duplicateHandling = DuplicateHandling::Update;
        else if (box.clickedButton() == copy)
            result.duplicateHandling = DuplicateHandling::CreateCopy;
        else
            return {};
    }
    return ImportResult(std::move(result));
}

std::vector<ImportedAsset> storeImportedAssets(DesignerCore::ProjectModel &model, const ImportResult &result)
{
    std::vector<ImportedAsset> stored;
    if (!result)
        return stored;
    const DesignerCore::ProjectStorageInterface &storage = *model.projectStorage();
    std::vector<Key> added;
    for (const ImportedFile &file : result->files) {
        // The id was found before the question box opened, so the asset is looked up again. If it
        // is gone by now, the file is added as a new asset below.
        if (result->duplicateHandling == DuplicateHandling::Update && file.existingAssetId.isValid()
            && storage.fetchAsset(file.existingAssetId)) {
            model.updateAssetContent(file.existingAssetId, bytesOf(file.content));
            stored.push_back({file.existingAssetId, file.size, file.displayName});
            continue;
        }
        // A name counts as taken if this run has already added it for the same type and subtype,
        // or if the storage has it.
        const auto taken = [&](std::string_view candidate) {
            if (std::ranges::find(added, Key{file.mimeType, file.mimeSubtype, std::string(candidate)}) != added.end())
                return true;
            const std::string_view names[] = {candidate};
            return !storage.fetchAssetsByDisplayNames(file.mimeType, file.mimeSubtype, names).empty();
        };
        std::string name = ProjectManagement::makeUniqueName(file.displayName, taken, "%1 %2");
        const DesignerCore::AssetId id = model.addAsset({file.mimeType, file.mimeSubtype, bytesOf(file.content), name});
        // The key copies the name, so this must come before the move in the next statement.
        added.push_back({file.mimeType, file.mimeSubtype, name});
        stored.push_back({id, file.size, std::move(name)});
    }
    return stored;
}

void importImageFiles(DesignerCore::ProjectModel &model,
                      const ImageFileReader &reader,
                      QWidget *parent,
                      const QStringList &paths)
{
    if (paths.isEmpty() || !model.hasProject())
        return;
    try {
        ImportResult result = readImageFiles(model, reader, parent, paths);
        if (!result)
            return;
        {
            // The import's own failure box is the one the user sees.
            const DesignerCore::ProjectModel::CallerReportsSaveFailures reportedHere{model};
            // Declared after reportedHere and so destroyed before it: whatever the transaction
            // does on ending, also after an exception, still happens while reportedHere is in
            // force.
            DesignerCore::ProjectModelTransaction transaction{model, "Import assets"};
            storeImportedAssets(model, result);
        }
        // The model was given views into these contents, so they are released only after the
        // transaction has ended.
        result.reset();
    } catch (const std::exception &error) {
        // Also a failed duplicate lookup: nothing was stored.
        qCWarning(importLog) << "import failed:" << error.what();
        showImportFailed(parent);
    }
}

void showImportFailed(QWidget *parent)
{
    QMessageBox::warning(parent, tr("Import Failed"), tr("The assets could not be added to the project."));
}

QString shortenedList(const QStringList &lines)
{
    // Keeps a long list from outgrowing the screen: 12 lines become the first 10 plus "and 2
    // more".
    QStringList shown = lines.mid(0, 10);
    if (lines.size() > 10)
        shown.append(tr("and %1 more").arg(lines.size() - 10));
    return shown.join(QLatin1Char('\n'));
}

void widenMessageBox(QMessageBox &box)
{
    // The layout decides the width of a message box, so a spacer 450 pixels wide and without
    // height goes into a new row across all columns. With another kind of layout the box stays as
    // it is.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        grid->addItem(new QSpacerItem(450, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
}

} // namespace Assets
