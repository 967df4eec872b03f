/*
 * Builds the window as a vertical splitter holding a top strip, a content area and a bottom area,
 * where only the content area stretches. The top strip is itself a splitter, which
 * insertTopAreaWidget() fills. Other code puts its widgets into the two areas through their
 * accessors, and closing is left to the core.
 */
#include "mainwindow.h"

#include <advanceddockingsystem/styledminisplitter.h>
#include <coreplugin/icore.h>

#include <QGuiApplication>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>

namespace TileManagement {

// The widgets belong to their Qt parents; a QPointer turns null when its widget is destroyed, so
// the accessors may return null.
class MainWindowPrivate
{
public:
    QPointer<QWidget> contentArea;
    QPointer<QSplitter> outerSplitter;
    QPointer<QSplitter> topSplitter;
    QPointer<QWidget> bottomArea;
};

namespace {

QWidget *boxWidget()
{
    auto widget = new QWidget;
    auto layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

// The strips have their own heights; the user does not drag them.
void appendFixed(QSplitter *splitter, QWidget *child, int stretch)
{
    splitter->addWidget(child);
    const int index = splitter->indexOf(child);
    splitter->setStretchFactor(index, stretch);
    // handle(index) is the handle in front of the child, so disabling it fixes the border with the
    // previous one.
    if (QSplitterHandle *handle = splitter->handle(index))
        handle->setEnabled(false);
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<MainWindowPrivate>())
{
    setObjectName("ZizIdozivezMainWindow");
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setMinimumSize(800, 600);
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    d->outerSplitter = new MiniSplitter(Qt::Vertical);
    d->outerSplitter->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->outerSplitter);

    d->topSplitter = new MiniSplitter(Qt::Vertical);
    d->contentArea = boxWidget();
    d->bottomArea = boxWidget();
    appendFixed(d->outerSplitter, d->topSplitter, 0);
    // The stretch factor of 1 against 0 for its neighbours sends extra window height here.
    appendFixed(d->outerSplitter, d->contentArea, 1);
    appendFixed(d->outerSplitter, d->bottomArea, 0);
}

// Defined here because unique_ptr needs the complete MainWindowPrivate to delete it.
MainWindow::~MainWindow() = default;

QWidget *MainWindow::contentArea() const
{
    return d->contentArea;
}

QWidget *MainWindow::bottomArea() const
{
    return d->bottomArea;
}

void MainWindow::insertTopAreaWidget(QWidget *widget, int index)
{
    QSplitter *splitter = d->topSplitter;
    if (!splitter || !widget)
        return;
    if (index < 0 || index > splitter->count())
        index = splitter->count();
    splitter->insertWidget(index, widget);
    // Inserting a widget the splitter already holds moves it, so its final index can differ: with
    // three widgets, moving the first to index 3 leaves it at 2.
    index = splitter->indexOf(widget);
    splitter->setStretchFactor(index, 0);
    if (QSplitterHandle *handle = splitter->handle(index))
        handle->setEnabled(false);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    Core::ICore::handleMainWindowClose(event);
}

} // namespace TileManagement
