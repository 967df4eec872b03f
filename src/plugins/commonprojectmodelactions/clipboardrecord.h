#pragma once

#include <designercore/model/projectstoragetypes.h>

#include <QByteArray>
#include <QByteArrayView>

#include <span>
#include <string>
#include <vector>

namespace CommonProjectModelActions {

// The MIME type of copied objects on the system clipboard.
const char *projectObjectsMimeType();

// The copied objects as the BEVE document other runs and projects read.
// Throws std::runtime_error "write_beve error: ..." for a value without an
// alternative.
QByteArray encodeClipboardObjects(std::span<const DesignerCore::ObjectCreationRequest> objects);

// Throws std::runtime_error "read_beve error: ..."; empty input is an error.
// Colours are taken only when their spec is one QColor knows.
std::vector<DesignerCore::ObjectCreationRequest> decodeClipboardObjects(QByteArrayView bytes);

// What the copied objects refer to in their own project, so that a paste into
// another project can tell whether its ids mean the same things there. It
// travels beside the objects under a MIME type of its own: the objects'
// record is read by other runs, which refuse keys they do not know.
struct ClipboardAsset
{
    DesignerCore::AssetId id;
    std::string mimeType;
    std::string mimeSubtype;
    std::string displayName;
    QByteArray content;
};

struct ClipboardType
{
    DesignerCore::TypeId id;
    std::string name;
    std::string displayName;
};

struct ClipboardDeclaration
{
    DesignerCore::PropertyDeclarationId id;
    DesignerCore::PropertyDeclarationRecord record;
};

struct ClipboardReferences
{
    // Which project the objects were copied from; empty from a program
    // that did not say.
    std::string source;
    std::vector<ClipboardAsset> assets;
    std::vector<ClipboardType> types;
    std::vector<ClipboardDeclaration> declarations;
};

const char *projectReferencesMimeType();

QByteArray encodeClipboardReferences(const ClipboardReferences &references);

// Throws std::runtime_error "read_beve error: ..."; keys it does not know are
// passed over, so a later program may add some.
ClipboardReferences decodeClipboardReferences(QByteArrayView bytes);

} // namespace CommonProjectModelActions
