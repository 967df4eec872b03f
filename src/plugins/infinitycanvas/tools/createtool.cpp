/*
 * Turns a click or a drag into one new object. Until the press, the preview follows the pointer at
 * the template's default size; the press fixes one corner, moves stretch the preview, and the
 * release goes to createObject. That method chooses the rectangle and the parent, creates and
 * selects the object in one transaction and returns to the default tool. m_dragging tells hovering
 * from dragging and is cleared on release, Escape, focus loss and reset, together with the
 * preview.
 */
#include "tools/createtool.h"

#include "scene/infinitycanvasgraphicsview.h"
#include "scene/infinitycanvasscene.h"
#include "widget/infinitycanvaswidget.h"
#include "items/guidelayer.h"
#include "items/layeritem.h"
#include "toolbase/canvastoolcontext.h"
#include "tools/selectiontool.h"

#include <designercore/projectmodel/projectmodel.h>
#include <posthog/telemetry.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>
#include <systemstorage/systemtables.h>

#include <glaze/glaze.hpp>

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QLoggingCategory>

#include <cmath>
#include <format>

namespace InfinityCanvas {

namespace Item = BuiltinIds::Property::Item;

// Named, not file-local: glaze reads the members' names through a
// declaration of the type that clang takes only for a type with linkage.
struct ComponentAddedEvent
{
    // The member's name becomes the key in the JSON, so renaming it changes the event that is
    // sent.
    std::string component_type;
};

namespace {

Q_LOGGING_CATEGORY(createLog, "orvex.canvas.create", QtWarningMsg)

using DesignerCore::PropertyDeclarationId;

void trackComponentAdded(std::string_view typeName)
{
    std::string json;
    if (const auto error = glz::write_json(ComponentAddedEvent{std::string(typeName)}, json))
        throw std::runtime_error("write_json error: " + glz::format_error(error, json));
    Telemetry::trackEvent(u"component_added", std::move(json));
}

// Moves a coordinate to the middle of its whole-number cell: 10.2 and 10.9 both become 10.5, and
// 11.0 becomes 11.5.
double pixelCentre(double v)
{
    return std::round(v - 0.5) + 0.5;
}

bool fuzzyEqual(double a, double b)
{
    // qFuzzyCompare uses a relative tolerance, which finds nothing but zero equal to zero, so a
    // zero operand gets an absolute bound.
    if (a == 0 || b == 0)
        return std::abs(a - b) <= 1e-12;
    return qFuzzyCompare(a, b);
}

// An enumerator of the built-in enumerations by its name.
DesignerCore::EnumeratorId enumerator(int enumerationType, std::string_view name)
{
    // Names are numbered from 1 up to and including the count. The number belongs to the name
    // alone; the enumeration type is added to form the id. An unknown name gives a default id.
    for (std::int64_t number = 1; number <= SystemStorage::enumeratorNameCount; ++number) {
        if (SystemStorage::enumeratorNameByNumber(number) == name)
            return DesignerCore::EnumeratorId(DesignerCore::TypeId{enumerationType}, std::uint32_t(number));
    }
    return {};
}

// Centred text: AlignHCenter and AlignVCenter of the type's enumerations.
void addCentring(DesignerCore::PropertyAssignments &properties, int horizontal, int hType, int vertical, int vType)
{
    static const std::string_view hCentre = "AlignHCenter";
    static const std::string_view vCentre = "AlignVCenter";
    properties.push_back({PropertyDeclarationId{horizontal}, enumerator(hType, hCentre)});
    properties.push_back({PropertyDeclarationId{vertical}, enumerator(vType, vCentre)});
}

// New text lands on the design's white frames and light pages, whatever the
// interface looks like: the interface theme's text colour is light in the
// dark themes and would vanish there. This is the light theme's text colour.
constexpr QRgb NewTextColour = 0x1f1f1f;

// Gives the properties that depend on the kind; position and size come from createObject. A kind
// without a case gets none.
DesignerCore::PropertyAssignments defaultProperties(CreationKind kind, int assetId)
{
    auto colour = [](const char *name) { return DesignerCore::PropertyValue(QColor(QString::fromLatin1(name))); };
    // QColor ignores the alpha bits of a QRgb, so the constant gives an opaque colour although its
    // top byte is zero.
    const QColor text{NewTextColour};
    switch (kind) {
    case CreateFrame:
        // The literal's type matters: this radius is written as an integer, the cornerRadius of
        // polygon and star as a double.
        return {{BuiltinIds::Property::RectangleShape::fillColor, colour("#FFFFFF")},
                {BuiltinIds::Property::RectangleShape::radius, 0LL}};
    case CreateRectangle:
        return {{BuiltinIds::Property::RectangleShape::fillColor, colour("#55FFFF")},
                {BuiltinIds::Property::RectangleShape::radius, 0LL}};
    case CreateEllipse:
        return {{BuiltinIds::Property::EllipseShape::fillColor, colour("#FFAACC")}};
    case CreatePolygon:
        return {{BuiltinIds::Property::RegularPolygonShape::fillColor, colour("#AAFFAA")},
                {BuiltinIds::Property::RegularPolygonShape::cornerRadius, 0.0}};
    case CreateStar:
        return {{BuiltinIds::Property::StarShape::fillColor, colour("#FFEE88")},
                {BuiltinIds::Property::StarShape::cornerRadius, 0.0}};
    case CreateText: {
        DesignerCore::PropertyAssignments properties{{BuiltinIds::Property::Text::text, Utils::ShortString("Text")},
                                                     {BuiltinIds::Property::Text::color, text}};
        addCentring(properties, BuiltinIds::Property::Text::horizontalAlignment, BuiltinIds::Type::Text_HAlignment,
                    BuiltinIds::Property::Text::verticalAlignment, BuiltinIds::Type::Text_VAlignment);
        return properties;
    }
    case CreateTextInput: {
        DesignerCore::PropertyAssignments properties{
            {BuiltinIds::Property::TextInput::text, Utils::ShortString("Text Input")},
            {BuiltinIds::Property::TextInput::color, text}};
        addCentring(properties, BuiltinIds::Property::TextInput::horizontalAlignment,
                    BuiltinIds::Type::TextInput_HAlignment, BuiltinIds::Property::TextInput::verticalAlignment,
                    BuiltinIds::Type::TextInput_VAlignment);
        return properties;
    }
    case CreateTextEdit: {
        DesignerCore::PropertyAssignments properties{
            {BuiltinIds::Property::TextEdit::text, Utils::ShortString("Text\nEdit")},
            {BuiltinIds::Property::TextEdit::color, text}};
        addCentring(properties, BuiltinIds::Property::TextEdit::horizontalAlignment,
                    BuiltinIds::Type::TextEdit_HAlignment, BuiltinIds::Property::TextEdit::verticalAlignment,
                    BuiltinIds::Type::TextEdit_VAlignment);
        return properties;
    }
    case CreateImage:
        // Without a chosen asset the image is created with no source property at all.
        if (assetId > 0)
            return {{BuiltinIds::Property::ImageBase::source, DesignerCore::AssetId{assetId}}};
        return {};
    default:
        return {};
    }
}

} // namespace

void CreateTool::setPreviewRect(QPointF a, QPointF b)
{
    // A drag may go up or left, so the corners are normalized: (100.3, 50.8) and (80, 60) give x
    // 80.5, y 50.5, width 20 and height 10.
    const QRectF rect = QRectF(QPointF(pixelCentre(a.x()), pixelCentre(a.y())),
                               QPointF(pixelCentre(b.x()), pixelCentre(b.y())))
                            .normalized();
    const QRectF current = m_preview.rect();
    // Because of the rounding, small pointer moves often give the same rectangle, and the preview
    // is then left untouched.
    if (fuzzyEqual(rect.x(), current.x()) && fuzzyEqual(rect.y(), current.y())
        && fuzzyEqual(rect.width(), current.width()) && fuzzyEqual(rect.height(), current.height()))
        return;
    m_preview.setRect(rect);
}

void CreateTool::hidePreview()
{
    // The preview is a member of the tool, but a graphics item deletes its children and a scene
    // its items. It must therefore leave both the guide layer and the scene before either goes.
    m_preview.setParentItem(nullptr);
    if (m_preview.scene())
        m_preview.scene()->removeItem(&m_preview);
    m_preview.hide();
    m_preview.setRect(QRectF());
}

void CreateTool::centrePreview(QPointF p)
{
    // Only the size of the default rectangle counts here, not its position: 100 by 60 around (200,
    // 200) gives the corners (150, 170) and (250, 230) before rounding.
    const QSizeF s = m_preview.m_defaultRect.size();
    setPreviewRect(p - QPointF(s.width() / 2, s.height() / 2), p + QPointF(s.width() / 2, s.height() / 2));
}

void CreateTool::activate()
{
    m_dragging = 0;
    InfinityCanvasGraphicsView *view = this->view();
    if (view) {
        // No mouse event comes with the activation, so the cursor's global position is mapped
        // through the viewport; the preview then starts under the pointer instead of waiting for
        // the first move.
        const QPointF scenePos = view->mapToScene(view->viewport()->mapFromGlobal(QCursor::pos()));
        centrePreview(scenePos);
    }
    if (m_scene && m_scene->upperGuideLayer()) {
        m_preview.m_layer = m_scene->upperGuideLayer();
        m_preview.setParentItem(m_scene->upperGuideLayer());
        m_preview.setZValue(1000);
        m_preview.show();
    }
    // Chosen from the toolbox or by its key while another panel had the
    // keyboard, the tool would not hear Escape, nor lose the focus when the
    // user goes on elsewhere: the preview would stay with nothing to end it.
    if (view && view->isVisible() && !view->hasFocus())
        view->setFocus(Qt::OtherFocusReason);
}

void CreateTool::hoverMove(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    if (!m_dragging)
        centrePreview(event->scenePos());
    if (InfinityCanvasGraphicsView *view = this->view(); view && !view->hasFocus())
        view->setFocus(Qt::OtherFocusReason);
}

void CreateTool::mousePress(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    // The other buttons are ignored, not accepted, and start no drag.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = 1;
    m_pressScenePos = event->scenePos();
    // The preview shrinks to a point at the press and grows with the drag.
    setPreviewRect(m_pressScenePos, m_pressScenePos);
    event->accept();
}

void CreateTool::mouseMove(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    if (m_dragging)
        setPreviewRect(m_pressScenePos, event->scenePos());
}

void CreateTool::mouseRelease(const ToolItems &, QGraphicsSceneMouseEvent *event)
{
    // A release without an earlier left press, or after Escape ended the drag, creates nothing.
    if (event->button() == Qt::LeftButton && m_dragging)
        createObject(event->scenePos());
}

void CreateTool::keyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return;
    event->accept();
    // Cleared here and not left to the tool switch, because without a context there is no switch
    // that would reset this tool.
    hidePreview();
    m_dragging = 0;
    if (CanvasToolContext *context = toolContext())
        context->useDefaultTool();
}

void CreateTool::focusOut()
{
    // Losing the focus in the middle of a drag abandons it; no object is created.
    hidePreview();
    m_dragging = 0;
    if (CanvasToolContext *context = toolContext())
        context->useDefaultTool();
}

void CreateTool::reset()
{
    CanvasTool::reset();
    hidePreview();
    m_dragging = 0;
}

void CreateTool::createObject(QPointF q)
{
    const QPointF p = m_pressScenePos;
    const CreationTemplate creation = creationTemplate();
    QRectF rect;
    // Compares squared distances in scene units, so up to five units still count as a click: an
    // offset of (3, 4) gives 25 and takes the default size, (4, 4) gives 32 and takes the dragged
    // rectangle.
    if ((q.x() - p.x()) * (q.x() - p.x()) + (q.y() - p.y()) * (q.y() - p.y()) > 25)
        rect = QRectF(p, q).normalized();
    else
        rect = creation.defaultRect.translated(p);
    hidePreview();
    m_dragging = 0;
    CanvasToolContext *context = toolContext();
    if (!m_scene) {
        if (context)
            context->useDefaultTool();
        return;
    }
    // The parent is looked up at the rectangle's top-left corner, which need not be where the
    // press was: a drag from (50, 50) to (10, 20) asks at (10, 20).
    const InsertionPoint insertion = insertionPointAt(*m_scene, rect.topLeft());
    if (!insertion.parentNodeId.isValid()) {
        if (context)
            context->useDefaultTool();
        return;
    }

    DesignerCore::ObjectCreationRequest request;
    request.typeId = DesignerCore::TypeId{creation.typeId};
    request.kind = creation.kind == CreateFrame ? 1 : 0;
    request.placement = DesignerCore::Placement::under(insertion.parentNodeId);
    request.displayName = Utils::ShortString(creation.typeName);
    request.properties = {{Item::x, insertion.position.x()},
                          {Item::y, insertion.position.y()},
                          {Item::width, rect.width()},
                          {Item::height, rect.height()}};
    for (DesignerCore::PropertyAssignment &assignment : defaultProperties(creation.kind, creation.assetId))
        request.properties.push_back(std::move(assignment));

    try {
        // The description stays empty for now, since the final one contains the new object's id.
        DesignerCore::ProjectModelTransaction transaction{*m_projectModel, {}};
        const DesignerCore::ObjectId created = m_projectModel->createObjects(request);
        // Selecting before the commit keeps the selection change in the same transaction as the
        // creation. If the slot holds another kind of tool, the object is created but not
        // selected.
        if (auto *selection = dynamic_cast<SelectionTool *>(context ? context->selectionTool() : nullptr))
            selection->selectItemsInModel({created});
        // An internal id of 42 reads "Object(42)"; zero or less reads "Object(null)".
        const std::string id = created.internalId() > 0 ? std::format("Object({})", created.internalId())
                                                         : std::string("Object(null)");
        transaction.commit(std::format("Create '{}' ({})", creation.typeName, id));
        // Tracking can throw, so it comes after the commit, when a failure no longer affects the
        // created object.
        trackComponentAdded(creation.typeName);
    } catch (const std::exception &failure) {
        qCWarning(createLog).noquote() << "Failed to create new item:" << failure.what();
    } catch (...) {
        qCWarning(createLog).noquote() << "Failed to create new item: unknown error";
    }
    // Reached after a failure as well, since both handlers above only log; the tool does not stay
    // armed.
    if (context)
        context->useDefaultTool();
}

} // namespace InfinityCanvas
