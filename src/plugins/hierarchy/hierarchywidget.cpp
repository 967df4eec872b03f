/*
 * Builds the panel that stacks the page tree above the layer tree, each under a header with one
 * button. Button clicks reach the page model or the project model through runCommand, and the
 * splitter position is read from the settings at construction and written back at destruction.
 * During a drag, dropIndicatorChanged from either view leads to updateDropMarker, which decides
 * whether the overlay diamond is needed and where it goes. The paint code and the placement code
 * must use the same size token, or the diamond no longer fills its widget.
 */
#include "hierarchywidget.h"

#include "hierarchymanager.h"
#include "hierarchytreestyle.h"
#include "hierarchytreeview.h"

#include <coreplugin/icontext.h>
#include <coreplugin/icore.h>
#include <coreplugin/minisplitter.h>
#include <designercore/projectmodel/projectmodel.h>
#include <uicomponents/designertheme.h>
#include <utils/fileutils.h>
#include <utils/settings.h>
#include <utils/stylehelper.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace Hierarchy {

using Utils::Theme;

namespace {

// Read in the constructor and written in the destructor; both must use this one key or the saved
// position is not found again.
const char splitterKey[] = "Hierarchy/Splitter";

QString panelTr(const char *text)
{
    return QCoreApplication::translate("Zel::ZizIdozivez", text);
}

// The application settings; none outside the program, as in the tests.
Utils::Settings *settings()
{
    return Core::ICore::settings();
}

// The box is created without a parent, so the caller has to hand it on; the splitter's addWidget
// takes it over. The layouts make the button and the view children of the box, which then deletes
// them with itself.
QWidget *section(const QString &title, QToolButton *button, QWidget *view, QMargins margins)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    auto *header = new QHBoxLayout;
    const int gap = tokenPixels(Theme::Token_Space_050);
    header->setContentsMargins(0, gap, 0, gap);
    auto *label = new QLabel(title);
    label->setStyleSheet(QStringLiteral("font-size: 14px; line-height: 16px; font-weight: 600;"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->addWidget(label);
    header->addStretch();
    header->addWidget(button);
    layout->addLayout(header);
    layout->addWidget(view);
    return box;
}

// The button has no parent until section() puts it into a header layout.
QToolButton *headerButton(const QString &name, const QIcon &icon, const QString &toolTip)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    const int size = tokenPixels(Theme::Token_Size_24);
    const int iconSize = tokenPixels(Theme::Token_Size_16);
    button->setFixedSize(size, size);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setIcon(icon);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

DropMarker::DropMarker(QWidget *parent)
    : QWidget(parent)
{
    // The marker lies on top of the views, so it must let mouse events through to the widgets
    // below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void DropMarker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget is a square of this side, so half the side is its centre.
    const int side = tokenPixels(Theme::Token_Space_075);
    fillDropDiamond(painter, QPointF(side / 2.0, side / 2.0), side, tokenColor(Theme::Token_Stroke_Strong));
}

HierarchyWidget::HierarchyWidget(HierarchyManager &manager, QWidget *parent)
    : QFrame(parent)
    , m_manager(manager)
    , m_layersView(new LayersTreeView)
    , m_pagesView(new PagesTreeView)
    , m_splitter(new Core::MiniSplitter(Qt::Vertical))
{
    setObjectName(QStringLiteral("Hierarchy_widget"));
    m_splitter->setHandleWidth(1);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setProperty("minisplitter", true);
    setMinimumWidth(240);
    setAcceptDrops(true);
    m_layersView->setObjectName(QStringLiteral("Hierarchy_layersTreeView"));
    m_pagesView->setObjectName(QStringLiteral("Hierarchy_pagesTreeView"));

    auto *layout = new QVBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    const int iconSize = tokenPixels(Theme::Token_Size_16);
    m_addPageButton = headerButton(QStringLiteral("Hierarchy_addPageButton"),
                                   glyphIcon(QChar(0x0136), iconSize, tokenColor(Theme::Token_Text_Muted)),
                                   panelTr("Add page."));
    using Glyph = Utils::StyleHelper::IconFontGlyph;
    // Two glyph entries, because updateCollapseAllButton disables this button: the second one
    // gives the disabled state its own colour.
    const QIcon collapseIcon = Utils::StyleHelper::fontIcon(
        ZizIdozivez::controlIconFontFamily(),
        {Glyph{QString(QChar(0x007E)), tokenColor(Theme::Token_Text_Muted), QSize(iconSize, iconSize), QIcon::Normal, QIcon::Off},
         Glyph{QString(QChar(0x007E)), tokenColor(Theme::Token_Text_Subtle), QSize(iconSize, iconSize), QIcon::Disabled,
               QIcon::Off}});
    m_collapseAllButton = headerButton(QStringLiteral("Hierarchy_collapseAllButton"), collapseIcon, panelTr("Collapse all."));
    // The model is looked up at each click, so it may be set or replaced after the panel is built.
    // Without a pages model the cast gives null and the click does nothing.
    connect(m_addPageButton, &QToolButton::clicked, this, [this] {
        if (auto *pages = qobject_cast<PagesTreeModel *>(m_pagesView->model()))
            runCommand("creating a page", [pages] { pages->createPage(); });
    });
    connect(m_collapseAllButton, &QToolButton::clicked, this, &HierarchyWidget::collapseAll);

    m_splitter->addWidget(section(panelTr("Pages"), m_addPageButton, m_pagesView, QMargins(0, 8, 0, 8)));
    m_splitter->addWidget(
        section(panelTr("Layers"), m_collapseAllButton, m_layersView, QMargins(0, tokenPixels(Theme::Token_Space_100), 0, 0)));
    // Only the section at index 1, the layers, has a stretch factor, so it takes up the height
    // gained or lost when the panel is resized.
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter);
    const int side = tokenPixels(Theme::Token_Space_150);
    layout->setContentsMargins(side, 0, side, side);
    setLayout(layout);

    // A child of the panel and not of a view, so that it can reach past the edge of a viewport.
    m_dropMarker = new DropMarker(this);
    connect(m_layersView, &HierarchyTreeView::dropIndicatorChanged, this, &HierarchyWidget::updateDropMarker);
    connect(m_pagesView, &HierarchyTreeView::dropIndicatorChanged, this, &HierarchyWidget::updateDropMarker);

    setWindowTitle(QCoreApplication::translate("Zel::ZizIdozivez", "Hierarchy", "Title of hierarchy view"));
    setStyleSheet(UIComponents::Theme::substituteStyleSheetTokens(
        Utils::FileUtils::readTextFile(QStringLiteral(":/zizidozivez/stylesheet.css"))));
    setFocusProxy(m_pagesView);
    Core::IContext::attach(this, Core::Context(Utils::Id("ZizIdozivez::Hierarchy"), Utils::Id("ZizIdozivez::ToolsMenu")));

    // Without settings or without a saved value the state is empty, and the splitter keeps its
    // default sizes.
    const QByteArray state = settings() ? settings()->value(Utils::Key(splitterKey), QVariant()).toByteArray()
                                        : QByteArray();
    if (!state.isEmpty())
        m_splitter->restoreState(state);
}

// The splitter is a child widget and is deleted by the QWidget destructor, which runs after this
// body, so its state can still be read here.
HierarchyWidget::~HierarchyWidget()
{
    if (Utils::Settings *store = settings())
        store->setValue(Utils::Key(splitterKey), m_splitter->saveState());
}

// Looks at the top-level rows only and stops at the first expanded one. A row expanded below a
// collapsed parent does not count, and without a model the button is disabled.
void HierarchyWidget::updateCollapseAllButton()
{
    bool anyExpanded = false;
    if (QAbstractItemModel *model = m_layersView->model()) {
        for (int row = 0; row < model->rowCount(m_layersView->rootIndex()) && !anyExpanded; ++row)
            anyExpanded = m_layersView->isExpanded(model->index(row, 0, m_layersView->rootIndex()));
    }
    m_collapseAllButton->setEnabled(anyExpanded);
}

// Empties the stored set of expanded nodes for the current page instead of collapsing rows in the
// view itself. This is skipped without a layers model or its view, but the scroll to the top
// happens either way.
void HierarchyWidget::collapseAll()
{
    auto *layers = qobject_cast<LayersTreeModel *>(m_layersView->model());
    if (layers && layers->view()) {
        runCommand("collapsing all layers", [&] {
            m_manager.projectModel().setExpandedNodes(DesignerCore::NodeId{m_manager.pageManager().currentPage()}, {});
        });
    }
    m_layersView->scrollToTop();
}

// Takes the view that is being dragged, layers first, and shows the marker only for a drop between
// rows. With no drag, no valid hover rectangle or a drop onto an item, the marker is hidden.
void HierarchyWidget::updateDropMarker()
{
    HierarchyTreeView *view = m_layersView->isDragging() ? static_cast<HierarchyTreeView *>(m_layersView)
                              : m_pagesView->isDragging() ? static_cast<HierarchyTreeView *>(m_pagesView)
                                                          : nullptr;
    const int position = view ? view->dropPosition() : HierarchyTreeView::OnItem;
    if (!view || !view->hoverRect().isValid()
        || (position != HierarchyTreeView::Above && position != HierarchyTreeView::Below)) {
        m_dropMarker->hide();
        return;
    }
    const QRect line = HierarchyTreeView::dropLine(view->visualRect(view->dropIndex()).left(), view->hoverRect(), position);
    const int side = tokenPixels(Theme::Token_Space_075);
    const QPointF centre(line.left(), line.top() + line.height() / 2.0);
    // A diamond that fits into the viewport is left to the view. With a side of 6 and a viewport
    // 200 high, a centre at y 100 spans 97 to 103 and hides the marker; a centre at y 1 starts at
    // -2 and shows it.
    if (centre.y() - side / 2.0 >= 0 && centre.y() + side / 2.0 <= view->viewport()->height()) {
        m_dropMarker->hide();
        return;
    }
    // The drop line is in viewport coordinates, while the marker's geometry is relative to the
    // panel.
    const QPoint point = view->viewport()->mapTo(this, centre.toPoint());
    m_dropMarker->setGeometry(point.x() - side / 2, point.y() - side / 2, side, side);
    // Raised above its sibling, the splitter, which would otherwise be able to cover it.
    m_dropMarker->raise();
    m_dropMarker->show();
}

} // namespace Hierarchy
