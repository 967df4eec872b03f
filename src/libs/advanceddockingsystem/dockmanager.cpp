/*
 * Runs the docking system: it keeps the register of dock widgets, containers and floating windows,
 * and turns layouts into XML and back. A workspace is a layout file; opening one reads it within a
 * size limit, expands it if compressed, and passes it to restoreState. That function walks the
 * document twice, first to test it and then to apply it, and afterwards settles which dock widgets
 * are open and which tab is current. Dock widgets are known by object name throughout, so the
 * names link a saved layout to the live widgets. The configuration flags and icon provider are
 * shared by all managers.
 */
#include "dockmanager.h"

#include "autohidedockcontainer.h"
#include "dockareawidget.h"
#include "dockfocuscontroller.h"
#include "dockingstatereader_p.h"
#include "dockoverlay.h"
#include "docksplitter.h"
#include "dockwidget.h"
#include "dockwidgettab.h"
#include "floatingdockcontainer.h"
#include "floatingwidgettitlebar.h"

#include <utils/fileutils.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QWindow>
#include <QXmlStreamWriter>

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace ADS {

namespace {

ConfigFlags &configWord()
{
    // A function-local static exists from its first use, so the flags can be set before a
    // DockManager is constructed.
    static ConfigFlags flags = ConfigFlags(DefaultConfig);
    return flags;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("Zel::ADS", text);
}

// The most bytes read of a workspace's file: a compressed layout is no
// larger than its expansion.
constexpr qint64 MaximumWorkspaceFileSize = MaximumLayoutSize;

// The whole content of a file; missing and unreadable files give nothing,
// and so do a FIFO, a device or a file too large in its place.
QByteArray loadFile(const QString &path)
{
    qCInfo(adsLog) << "Load" << QDir::toNativeSeparators(path);
    if (!QFile::exists(path)) {
        qWarning() << "File does not exist" << QDir::toNativeSeparators(path);
        return {};
    }
    Utils::FileUtils::FileRead content = Utils::FileUtils::readRegularFile(path, MaximumWorkspaceFileSize);
    // Callers cannot tell this from an empty file, as both give an empty array; openWorkspace
    // therefore reads its file directly to report the difference.
    if (!content) {
        qWarning() << "Could not open" << QDir::toNativeSeparators(path);
        return {};
    }
    return *std::move(content);
}

} // namespace

// Returns plain XML and empty input unchanged, expands compressed data, and gives nullopt when the
// data is cut short, corrupt or too large.
std::optional<QByteArray> layoutDocument(const QByteArray &data)
{
    if (data.isEmpty() || data.startsWith("<?xml"))
        return data;
    // The framework's compressed form: a big-endian length, then zlib data.
    if (data.size() < 4)
        return std::nullopt;
    // The casts to uchar keep bytes from 0x80 up from being sign-extended. For example, the bytes
    // 00 01 02 03 give 65536 + 512 + 3 = 66051.
    const quint32 expected = (quint32(uchar(data[0])) << 24) | (quint32(uchar(data[1])) << 16)
                             | (quint32(uchar(data[2])) << 8) | quint32(uchar(data[3]));
    // Checked before allocating, so a header with a huge length cannot cause a huge buffer.
    if (expected > quint32(MaximumLayoutSize))
        return std::nullopt;

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    QByteArray result;
    // The stated length is just a first guess at the size. The minimum of 1024 keeps the buffer
    // non-empty when the header says 0, so doubling can work.
    result.resize(std::max<qsizetype>(expected, 1024));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData() + 4));
    stream.avail_in = uInt(data.size() - 4);
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.total_out >= uLong(result.size())) {
            // Never past the limit, whatever the header claimed.
            if (result.size() > MaximumLayoutSize)
                break;
            // A buffer of 1024 bytes grows to 2048, then 4096, and so on. The cap is one byte over
            // the limit, so that a document of exactly the limit can be told from a longer one.
            result.resize(std::min<qsizetype>(result.size() * 2, MaximumLayoutSize + 1));
        }
        // Set anew on each round, because resize may have moved the buffer. total_out is the
        // number of bytes already written.
        stream.next_out = reinterpret_cast<Bytef *>(result.data() + stream.total_out);
        stream.avail_out = uInt(result.size() - qsizetype(stream.total_out));
        status = inflate(&stream, Z_NO_FLUSH);
        // With input left and no output space, this status just means the buffer is full, so the
        // loop goes on and enlarges it. With the input used up it means the data is cut short, and
        // the loop ends.
        if (status == Z_BUF_ERROR && stream.avail_in > 0 && stream.avail_out == 0)
            status = Z_OK;
    }
    const qsizetype produced = qsizetype(stream.total_out);
    inflateEnd(&stream);
    // Z_STREAM_END is the one status that shows a complete stream with a matching checksum;
    // leaving the loop at the size limit still has Z_OK and is refused here.
    if (status != Z_STREAM_END || produced > MaximumLayoutSize)
        return std::nullopt;
    // Drops the unused tail, since the buffer can be larger than what was produced.
    result.truncate(produced);
    return result;
}

// Accepts a layout if it can be expanded, is well-formed to its end and names at least one widget.
// It does not check that the elements make a layout that restoreState would take.
bool isStorableLayout(const QByteArray &state)
{
    const auto document = layoutDocument(state);
    if (!document || document->isEmpty())
        return false;
    QXmlStreamReader reader(*document);
    bool hasWidget = false;
    // atEnd() also becomes true on a parse error, so the loop ends either way and hasError() tells
    // the two apart.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("widget"))
            hasWidget = true;
    }
    return !reader.hasError() && hasWidget;
}

struct DockManagerPrivate
{
    QList<QPointer<FloatingDockContainer>> floatingWidgets;
    // The manager's own container is at index 0: the constructor adds it first and
    // removeDockContainer refuses to take it out. Restoring relies on this to match container
    // elements by position.
    QList<DockContainerWidget *> containers;
    DockOverlay *areaOverlay = nullptr;
    DockOverlay *containerOverlay = nullptr;
    // Keyed by object name. The entries are QPointers, so a dock widget destroyed elsewhere leaves
    // a null entry that the loops over the map skip.
    QMap<QString, QPointer<DockWidget>> dockWidgetsMap;
    QList<QPointer<DockWidget>> unplacedDockWidgets;
    bool restoringState = false;
    DockFocusController *focusController = nullptr;
    QString workspaceDirectory;
    QList<Workspace> workspaces;
    Workspace workspace;
};

DockManager::DockManager(QWidget *parent)
    : DockContainerWidget(this, parent)
    , d(new DockManagerPrivate)
{
    ensureRootSplitter();
    // Queued connections to floatingWidgetCreated carry the window's pointer.
    qRegisterMetaType<FloatingDockContainer *>();
    if (auto mainWindow = qobject_cast<QMainWindow *>(parent))
        mainWindow->setCentralWidget(this);
    d->areaOverlay = new DockOverlay(this, DockOverlay::AreaMode);
    d->containerOverlay = new DockOverlay(this, DockOverlay::ContainerMode);
    d->containers.append(this);

    // The flag is read just once, here; turning it on after construction does not create a
    // controller.
    if (testConfigFlag(FocusTracking)) {
        d->focusController = new DockFocusController(this);
        connect(qApp, &QApplication::focusChanged, d->focusController,
                &DockFocusController::onApplicationFocusChanged);
        connect(qApp, &QGuiApplication::focusWindowChanged, d->focusController,
                &DockFocusController::onFocusWindowChanged);
        connect(this, &DockManager::stateRestored, d->focusController, &DockFocusController::onStateRestored);
    }
    window()->installEventFilter(this);
    // Keeps a modal window above the others, including the floating dock windows, whenever it gets
    // the focus.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [](QWindow *focusWindow) {
        if (focusWindow && focusWindow->isModal())
            focusWindow->raise();
    });
}

DockManager::~DockManager()
{
    // Goes first, so that focus changes caused by deleting the widgets below no longer reach it.
    delete d->focusController;
    d->focusController = nullptr;
    for (DockAreaWidget *area : dockAreas()) {
        for (DockWidget *dockWidget : area->dockWidgetList())
            delete dockWidget;
        delete area;
    }
    // Iterates over a copy, so that removeFloatingWidget can change the member list while the
    // windows are being destroyed.
    const QList<QPointer<FloatingDockContainer>> floating = d->floatingWidgets;
    for (const QPointer<FloatingDockContainer> &floatingWidget : floating)
        delete floatingWidget.data();
    delete d;
    // The base class destructor and remaining child widgets run after this body. The null pointer
    // is what removeFloatingWidget and removeDockContainer test before using the lists.
    d = nullptr;
}

ConfigFlags DockManager::configFlags()
{
    return configWord();
}

void DockManager::setConfigFlags(ConfigFlags flags)
{
    configWord() = flags;
}

void DockManager::setConfigFlag(ConfigFlag flag, bool on)
{
    configWord().setFlag(flag, on);
}

bool DockManager::testConfigFlag(ConfigFlag flag)
{
    return configWord().testFlag(flag);
}

IconProvider &DockManager::iconProvider()
{
    static IconProvider provider;
    return provider;
}

QString DockManager::floatingContainersTitle()
{
    return QGuiApplication::applicationDisplayName();
}

DockWidget *DockManager::findDockWidget(const QString &objectName) const
{
    // An unknown name and a dock widget that has been destroyed both give null.
    return d->dockWidgetsMap.value(objectName);
}

QList<DockWidget *> DockManager::dockWidgets() const
{
    QList<DockWidget *> result;
    for (const QPointer<DockWidget> &dockWidget : std::as_const(d->dockWidgetsMap)) {
        if (dockWidget)
            result.append(dockWidget);
    }
    return result;
}

DockAreaWidget *DockManager::addDockWidget(DockWidgetArea area, DockWidget *dockWidget)
{
    // The object name must be set and unique by now: a second dock widget of the same name
    // replaces the first in the map, and layouts could no longer find the first.
    d->dockWidgetsMap.insert(dockWidget->objectName(), dockWidget);
    DockAreaWidget *dockArea = placeDockWidget(area, dockWidget);
    emit dockWidgetAdded(dockWidget);
    return dockArea;
}

// Registers a dock widget without building an area for it. A later restoreState can place it by
// name, and placeUnplacedDockWidgets takes care of those that got no area.
void DockManager::addUnplacedDockWidget(DockWidget *dockWidget)
{
    d->dockWidgetsMap.insert(dockWidget->objectName(), dockWidget);
    dockWidget->setDockManager(this);
    // Open and shown, as in an area of its own.
    dockWidget->toggleViewAction()->setChecked(true);
    d->unplacedDockWidgets.append(dockWidget);
    emit dockWidgetAdded(dockWidget);
}

void DockManager::placeUnplacedDockWidgets()
{
    // The list is emptied before placing starts, so entries added meanwhile are kept for the next
    // call.
    const QList<QPointer<DockWidget>> unplaced = std::exchange(d->unplacedDockWidgets, {});
    for (const QPointer<DockWidget> &dockWidget : unplaced) {
        if (dockWidget && !dockWidget->dockAreaWidget())
            placeDockWidget(NoArea, dockWidget);
    }
}

void DockManager::removeDockWidget(DockWidget *dockWidget)
{
    emit dockWidgetAboutToBeRemoved(dockWidget);
    // Looked up by the present object name, so renaming a dock widget after adding it would leave
    // its entry behind.
    d->dockWidgetsMap.remove(dockWidget->objectName());
    if (DockAreaWidget *area = dockWidget->dockAreaWidget())
        area->removeDockWidget(dockWidget);
    // The dock widget is detached, not deleted; it still exists when dockWidgetRemoved is emitted.
    dockWidget->setDockManager(nullptr);
    emit dockWidgetRemoved(dockWidget);
}

QList<DockContainerWidget *> DockManager::dockContainers() const
{
    return d->containers;
}

QList<FloatingDockContainer *> DockManager::floatingWidgets() const
{
    QList<FloatingDockContainer *> result;
    for (const QPointer<FloatingDockContainer> &floatingWidget : d->floatingWidgets) {
        if (floatingWidget)
            result.append(floatingWidget);
    }
    return result;
}

DockOverlay *DockManager::containerOverlay() const
{
    return d->containerOverlay;
}

DockOverlay *DockManager::dockAreaOverlay() const
{
    return d->areaOverlay;
}

void DockManager::registerFloatingWidget(FloatingDockContainer *floatingWidget)
{
    d->floatingWidgets.append(floatingWidget);
}

void DockManager::removeFloatingWidget(FloatingDockContainer *floatingWidget)
{
    if (d)
        d->floatingWidgets.removeAll(floatingWidget);
}

void DockManager::registerDockContainer(DockContainerWidget *container)
{
    d->containers.append(container);
}

void DockManager::removeDockContainer(DockContainerWidget *container)
{
    // The manager is itself a container and must stay at index 0 of the list.
    if (d && container != this)
        d->containers.removeAll(container);
}

DockFocusController *DockManager::dockFocusController() const
{
    return d->focusController;
}

bool DockManager::isRestoringState() const
{
    return d->restoringState;
}

void DockManager::notifyWidgetOrAreaRelocation(QWidget *relocated)
{
    // A restore moves many widgets, and none of those moves should pull the focus along.
    if (d->focusController && !d->restoringState)
        d->focusController->notifyWidgetOrAreaRelocation(relocated);
}

unsigned int DockManager::stackOrder() const
{
    return 0;
}

bool DockManager::eventFilter(QObject *watched, QEvent *event)
{
    // Minimizing or restoring the main window does the same to the visible floating windows.
    if (event->type() == QEvent::WindowStateChange && watched == window()) {
        const bool minimized = window()->windowState() & Qt::WindowMinimized;
        for (FloatingDockContainer *floatingWidget : floatingWidgets()) {
            if (!floatingWidget->isVisible())
                continue;
            // Changes just the minimized bit, so a maximized floating window is still maximized
            // when it comes back.
            if (minimized)
                floatingWidget->setWindowState(floatingWidget->windowState() | Qt::WindowMinimized);
            else
                floatingWidget->setWindowState(floatingWidget->windowState() & ~Qt::WindowMinimized);
        }
        if (!minimized)
            window()->activateWindow();
    }
    // The event is passed on, so the window still handles its own state change.
    return DockContainerWidget::eventFilter(watched, event);
}

void DockManager::showEvent(QShowEvent *event)
{
    DockContainerWidget::showEvent(event);
}

void DockManager::setWorkspaceDirectory(const QString &directory)
{
    d->workspaceDirectory = directory;
}

QString DockManager::workspaceDirectory() const
{
    return d->workspaceDirectory;
}

QList<Workspace> DockManager::workspaces() const
{
    return d->workspaces;
}

Workspace DockManager::activeWorkspace() const
{
    return d->workspace;
}

void DockManager::initialize()
{
    ADS_PRINT_FUNCTION();
    qCInfo(adsLog) << "Prepare workspace";

    QList<Workspace> workspaces;
    if (!d->workspaceDirectory.isEmpty()) {
        // Read unsorted, because the order file decides the sequence further down.
        const QFileInfoList files = QDir(d->workspaceDirectory)
                                        .entryInfoList({"*.wrk"}, QDir::Files, QDir::Unsorted);
        for (const QFileInfo &file : files) {
            QString displayName;
            const QByteArray content = loadFile(file.absoluteFilePath());
            if (!content.isEmpty()) {
                // Compressed files are expanded within the same limit as on
                // opening; one that cannot be is listed by its stem.
                if (const auto document = layoutDocument(content)) {
                    QXmlStreamReader reader(*document);
                    if (reader.readNextStartElement()
                        && reader.name() == QLatin1String("QtAdvancedDockingSystem"))
                        displayName = reader.attributes().value("displayName").toString();
                }
            }
            // A file without a usable name in its root element is listed by its file name:
            // "my-first_layout.wrk" becomes "my first layout".
            if (displayName.isEmpty())
                displayName = file.completeBaseName().replace('-', ' ').replace('_', ' ');
            workspaces.append(Workspace(displayName, file.absoluteFilePath()));
        }
    }
    d->workspaces = workspaces;

    qCInfo(adsLog) << "Load workspace order" << d->workspaceDirectory;
    QStringList order;
    if (!d->workspaceDirectory.isEmpty()) {
        const QString orderPath = QDir(d->workspaceDirectory).filePath("order.json");
        const QByteArray content = loadFile(orderPath);
        if (content.isEmpty()) {
            qWarning() << "Order data is empty" << QDir::toNativeSeparators(orderPath);
        } else {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(content, &error);
            if (error.error != QJsonParseError::NoError) {
                qWarning() << "Failed to parse JSON file" << QDir::toNativeSeparators(orderPath) << ":"
                           << error.errorString();
            } else {
                // The file should hold an array of workspace file names. A JSON object in its
                // place gives an empty list, and the directory order stays.
                order = document.toVariant().toStringList();
            }
        }
    }
    // Files missing from the order all get the position after the last listed one, and the stable
    // sort keeps their relative order. With the order b, a and the files a, b, c, the positions
    // are 1, 0, 2 and the result is b, a, c.
    std::stable_sort(d->workspaces.begin(), d->workspaces.end(), [&order](const Workspace &a, const Workspace &b) {
        auto position = [&order](const Workspace &w) {
            const qsizetype index = order.indexOf(w.fileName());
            return index < 0 ? order.size() : index;
        };
        return position(a) < position(b);
    });

    // Listeners get the sorted list before the first workspace is opened. The result of that
    // opening is dropped, so a missing file just leaves no workspace active.
    emit workspaceListChanged();
    (void) openWorkspace("WelcomeMode.wrk");
}

OperationResult DockManager::openWorkspace(const QString &fileName)
{
    qCInfo(adsLog) << "Open workspace" << fileName;
    const auto found = std::find_if(d->workspaces.cbegin(), d->workspaces.cend(),
                                    [&fileName](const Workspace &w) { return w == fileName; });
    if (found == d->workspaces.cend())
        return std::unexpected(tr("Workspace \"%1\" does not exist.").arg(fileName));
    // Opening the active workspace again succeeds without reloading, so layout changes made since
    // are kept.
    if (d->workspace.fileName() == fileName)
        return {};

    // A copy, because handlers of the signals below may change the list that the iterator points
    // into.
    const Workspace workspace = *found;
    qCInfo(adsLog) << "Load workspace" << fileName;
    const QString nativePath = QDir::toNativeSeparators(workspace.filePath());
    if (!QFile::exists(workspace.filePath()))
        return std::unexpected(tr("Workspace \"%1\" does not exist.").arg(nativePath));
    const Utils::FileUtils::FileRead content
        = Utils::FileUtils::readRegularFile(workspace.filePath(), MaximumWorkspaceFileSize);
    // A file that cannot be opened is reported before openingWorkspace is emitted. Other read
    // errors are reported after it, as a failure to restore.
    if (!content && content.error() == Utils::FileUtils::FileReadError::CannotOpen)
        return std::unexpected(tr("Cannot open \"%1\".").arg(nativePath));

    emit openingWorkspace(fileName);
    // An empty file counts as success: the workspace becomes active and the present layout stays.
    // restoreState would refuse empty data, hence the separate test.
    if (!content || (!content->isEmpty() && !restoreState(*content)))
        return std::unexpected(tr("Cannot restore \"%1\".").arg(nativePath));

    // Set only after a successful restore, so a failed one leaves the former workspace active and
    // workspaceLoaded unsent.
    d->workspace = workspace;
    emit workspaceLoaded(fileName);
    return {};
}

QByteArray DockManager::saveState() const
{
    qCInfo(adsLog) << "Save state" << d->workspace.fileName();
    QByteArray data;
    QXmlStreamWriter stream(&data);
    stream.setAutoFormatting(testConfigFlag(XmlAutoFormatting));
    stream.setAutoFormattingIndent(2);
    stream.writeStartDocument();
    stream.writeStartElement("QtAdvancedDockingSystem");
    stream.writeAttribute("version", "1");
    stream.writeAttribute("userVersion", "0");
    stream.writeAttribute("containers", QString::number(d->containers.size()));
    // initialize() reads this attribute back from the root element to name the workspace in the
    // list.
    stream.writeAttribute("displayName", d->workspace.displayName());
    // Containers are written in list order, the manager's own first; restoring matches them to the
    // existing containers by the same positions.
    for (DockContainerWidget *container : d->containers)
        container->saveState(stream);
    stream.writeEndElement();
    stream.writeEndDocument();
    return data;
}

// Makes one pass over the document. With testing set it is a check of the format; otherwise it
// rebuilds the containers and removes the floating windows left over.
bool DockManager::restoreStateFromXml(const QByteArray &state, bool testing)
{
    if (state.isEmpty())
        return false;
    DockingStateReader stream(state);
    if (!stream.readNextStartElement() || stream.name() != QLatin1String("QtAdvancedDockingSystem"))
        return false;

    const QXmlStreamAttributes attributes = stream.attributes();
    qCInfo(adsLog) << "Version" << attributes.value("version");
    bool ok = false;
    const int version = attributes.value("version").toInt(&ok);
    // A missing or non-numeric version fails the conversion and is refused, as is a number above
    // 1.
    if (!ok || version > 1)
        return false;
    qCInfo(adsLog) << "User version" << attributes.value("userVersion");
    const QStringView userVersion = attributes.value("userVersion");
    // The user version may be left out, but if present it must be 0.
    if (!userVersion.isEmpty()) {
        const int value = userVersion.toInt(&ok);
        if (!ok || value != 0)
            return false;
    }
    qCInfo(adsLog) << "Containers" << attributes.value("containers");

    bool result = true;
    int count = 0;
    while (result && !stream.atEnd()) {
        stream.readNext();
        if (!stream.isStartElement() || stream.name() != QLatin1String("container"))
            continue;
        // The test pass checks every container element against the manager's own container. That
        // one always exists, so no floating window is created for a document that may turn out
        // invalid.
        const int index = testing ? 0 : count;
        // Existing containers are reused by position and new windows made for the rest. With one
        // floating window open and three container elements, the first goes to the manager, the
        // second to that window and the third to a new one.
        if (index < d->containers.size()) {
            DockContainerWidget *container = d->containers.at(index);
            if (FloatingDockContainer *floating = container->isInFloatingWidget() ? container->floatingWidget()
                                                                                 : nullptr)
                result = floating->restoreState(stream, testing);
            else
                result = container->restoreState(stream, testing);
        } else {
            auto floating = new FloatingDockContainer(this);
            result = floating->restoreState(stream, testing);
        }
        ++count;
    }
    // Catches malformed or cut-off XML, which also ends the loop, and a document without any
    // container.
    if (stream.hasError() || count == 0)
        return false;
    if (!testing) {
        // Floating windows that the document does not reuse go away.
        const QList<QPointer<FloatingDockContainer>> floating = d->floatingWidgets;
        // The count includes the manager's container, which is not in the floating list, so count
        // - 1 windows are in use. A document with two containers keeps the window at index 0 and
        // removes those from index 1 on.
        for (int i = count - 1; i < floating.size(); ++i) {
            FloatingDockContainer *floatingWidget = floating.at(i);
            if (!floatingWidget)
                continue;
            if (floatingWidget->dockContainer() != this)
                d->containers.removeAll(floatingWidget->dockContainer());
            // Taken off the lists at once, though the window itself is deleted later from the
            // event loop, so that the steps after this pass do not meet it.
            d->floatingWidgets.removeAll(floatingWidget);
            floatingWidget->deleteLater();
        }
    }
    return result;
}

bool DockManager::restoreState(const QByteArray &state)
{
    // Refuses a nested call, for instance from a handler of restoringState; that call emits no
    // signals.
    if (d->restoringState)
        return false;
    const bool wasHidden = isHidden();
    // Hidden during the rebuild so that half-built layouts are not painted, and shown again at the
    // end if it was visible before.
    if (!wasHidden)
        hide();
    d->restoringState = true;
    emit restoringState();

    const auto document = layoutDocument(state);
    // The test pass comes before any window is hidden or dock widget marked, so a bad document is
    // turned down early.
    bool result = document && restoreStateFromXml(*document, true);
    if (!result) {
        qWarning() << "CheckFormat: Error checking format!";
    } else {
        for (FloatingDockContainer *floatingWidget : floatingWidgets())
            floatingWidget->hide();
        for (const QPointer<DockWidget> &dockWidget : std::as_const(d->dockWidgetsMap)) {
            // Marks each registered dock widget as not yet met. Those still marked after the
            // second pass are treated as absent from the layout.
            if (dockWidget)
                dockWidget->setProperty("dirty", true);
        }
        result = restoreStateFromXml(*document, false);
        if (!result) {
            qWarning() << "RestoreState: Error restoring state!";
        } else {
            // Must come before the tab indices are restored, since those skip closed dock widgets.
            restoreDockWidgetsOpenState();
            restoreDockAreasIndices();
            // The layout has decided where each of them goes.
            d->unplacedDockWidgets.clear();
        }
    }

    // Cleared before show() and stateRestored, so handlers of both see a finished restore. This
    // part runs on failure as well.
    d->restoringState = false;
    if (!wasHidden)
        show();
    emit stateRestored();
    return result;
}

void DockManager::restoreDockWidgetsOpenState()
{
    for (const QPointer<DockWidget> &dockWidget : std::as_const(d->dockWidgetsMap)) {
        if (!dockWidget)
            continue;
        if (!dockWidget->property("dirty").toBool()) {
            // A dock widget without the "close" property reads as false here and is therefore
            // opened.
            dockWidget->toggleViewInternal(!dockWidget->property("close").toBool());
            continue;
        }
        // Not named by the document: closed and out of every area.
        if (AutoHideDockContainer *panel = dockWidget->autoHideDockContainer()) {
            panel->autoHideArea()->releaseDockWidget(dockWidget);
            panel->discard();
        }
        dockWidget->setClosedState(true);
        dockWidget->hide();
        if (DockAreaWidget *area = dockWidget->dockAreaWidget())
            area->releaseDockWidget(dockWidget);
        dockWidget->setDockArea(nullptr);
        // Qt deletes children with their parent, so the tab is handed to its dock widget and
        // cannot be destroyed along with the area it came from.
        dockWidget->tabWidget()->setParent(dockWidget);
        emit dockWidget->viewToggled(false);
    }
}

void DockManager::restoreDockAreasIndices()
{
    for (DockContainerWidget *container : std::as_const(d->containers)) {
        for (DockAreaWidget *area : container->dockAreas()) {
            const QList<DockWidget *> dockWidgets = area->dockWidgetList();
            const QString name = area->property("currentDockWidget").toString();
            DockWidget *current = name.isEmpty() ? nullptr : findDockWidget(name);
            // The saved tab is used only if it is still open; otherwise the first open one is
            // taken. With A closed, B and C open, and A saved as current, the index becomes 1.
            int index = current && !current->isClosed() ? dockWidgets.indexOf(current) : -1;
            if (index < 0) {
                for (int i = 0; i < dockWidgets.size(); ++i) {
                    if (!dockWidgets.at(i)->isClosed()) {
                        index = i;
                        break;
                    }
                }
            }
            // With every dock widget closed the index stays -1 and the area is left as it is.
            if (index >= 0)
                area->setCurrentIndex(index);
        }
        // Runs after the open states are settled, as it tells each dock widget whether it is alone
        // in its container.
        if (DockWidget *sole = container->soleDockWidget()) {
            sole->updateTopLevelState(true);
        } else {
            for (DockAreaWidget *area : container->dockAreas()) {
                for (DockWidget *dockWidget : area->dockWidgetList())
                    dockWidget->updateTopLevelState(false);
            }
        }
    }
}

namespace {

// Every dock area's title bar asks for the same few standard icons, and the
// style builds each anew on every call: the dock areas made at start-up spent
// about a tenth of their time there. The icons are kept for as long as the
// style they came from is the one asked.
QIcon standardIconOf(QStyle *style, QStyle::StandardPixmap pixmap)
{
    // A QPointer becomes null when its style is destroyed, so a new style that happens to get the
    // same address is not mistaken for the old one.
    static QPointer<QStyle> iconStyle;
    static QHash<int, QIcon> icons;
    if (iconStyle != style) {
        icons.clear();
        iconStyle = style;
    }
    auto found = icons.constFind(int(pixmap));
    if (found == icons.constEnd())
        found = icons.insert(int(pixmap), style->standardIcon(pixmap));
    return *found;
}

} // namespace

void setButtonIcon(QAbstractButton *button, QStyle::StandardPixmap pixmap, CustomIcon id)
{
    // An icon registered with the provider takes precedence; the style's standard icon is the
    // fallback.
    const QIcon icon = DockManager::iconProvider().customIcon(id);
    if (!icon.isNull())
        button->setIcon(icon);
    else
        button->setIcon(standardIconOf(button->style(), pixmap));
}

} // namespace ADS
