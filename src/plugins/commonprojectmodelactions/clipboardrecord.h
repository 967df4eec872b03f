#pragma once

#include <designercore/projectstorage/projectstoragetypes.h>

#include <QByteArray>
#include <QByteArrayView>

#include <span>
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

} // namespace CommonProjectModelActions
