// The assets panel as the program shows it: module ZizIdozivez.Assets in the
// panel's quick widget on the real back end, given drags and double taps as
// widget events.
#include "assetstesthelpers.h"

#include <testsupport/designtheme.h>
#include <assets/assetdragdata.h>
#include <assets/assetpreviews.h>

#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/testsupport/pluginhost.h>
#include <utils/theme/theme.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSettings>
#include <QTest>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <testsupport/treepaths.h>

// The plugins are linked in statically, and Qt finds a static plugin or QML module only after such
// an import in the executable.
Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_QML_PLUGIN(ActionManagementQmlModulePlugin)

namespace {

using AssetsTest::imageBytes;
using AssetsTest::MessageBoxAnswers;
using DesignerCore::AssetId;
using testing::ElementsAre;
using testing::IsEmpty;

// The theme and Core's action manager, once for the whole run.
struct Program
{
    Program()
    {
        const QString themes = TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR));
        TestSupport::useDesignTheme(themes);
        plugins = TestSupport::startProgramPlugins(directory.path(), themes);
        DesignerCore::registerIdMetaTypes();
    }

    // Declared before plugins and so destroyed after them: members go in reverse order, and the
    // plugins were started with this directory's path.
    QTemporaryDir directory;
    std::unique_ptr<ExtensionSystem::PluginManager> plugins;
};

Program &program()
{
    // Built at the first call and kept until the process ends, so later fixtures share one plugin
    // manager instead of starting another.
    static Program instance;
    return instance;
}

// Each test gets a panel of its own with the assets logo and photo, over the shared Program. The
// widget is a member of this class and the backend belongs to the base, so the widget is destroyed
// first, while the backend it uses still exists.
class PanelWidget : public AssetsTest::AssetsFixture
{
protected:
    PanelWidget()
    {
        program();
        logo = addAsset("logo", imageBytes("PNG", {40, 20}, Qt::blue), "png");
        photo = addAsset("photo", imageBytes("JPEG", {40, 40}, Qt::green), "jpeg");
        backend.contentReader().setAttached(true);
        // The property and the image provider are put on the engine before loadFromModule(), as
        // the QML may ask for them while it loads. The engine takes ownership of the provider,
        // hence the bare new.
        widget.engine()->setProperty("_assetsBackend", QVariant::fromValue(&backend));
        widget.engine()->addImageProvider(QStringLiteral("assets"),
                                          new Assets::AssetsImageProvider(&backend.contentReader()));
        backend.setPanelWidget(&widget);
        widget.setResizeMode(QQuickWidget::SizeRootObjectToView);
        widget.resize(300, 400);
        widget.loadFromModule(QStringLiteral("ZizIdozivez.Assets"), QStringLiteral("Main"));
        widget.show();
        // QML load errors do not throw. Without this loop a broken panel would show up merely as a
        // wait that runs out.
        for (const QQmlError &error : widget.quickWidget()->errors())
            ADD_FAILURE() << error.toString().toStdString();
    }

    std::vector<std::string> assetNames() { return rows("SELECT display_name FROM asset ORDER BY id"); }

    // Sends a drag entering the panel's middle; true when the panel takes it.
    bool enter(QMimeData &data)
    {
        // A drag comes as an enter followed by moves, and the answer is read from the move. Both
        // points lie inside the 300 x 400 widget, the second a little further on.
        QDragEnterEvent event(QPoint(150, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget.quickWidget(), &event);
        QDragMoveEvent move(QPoint(152, 302), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget.quickWidget(), &move);
        return move.isAccepted();
    }

    void drop(QMimeData &data)
    {
        // Lands where the move in enter() ended. It is sent without asking whether the drag was
        // taken, which the refusal test relies on.
        QDropEvent event(QPointF(152, 302), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget.quickWidget(), &event);
    }

    bool loaded() { return widget.quickWidget() && widget.quickWidget()->rootObject(); }

    // Delegates are visual children only.
    static void collect(QQuickItem *item, QList<QQuickItem *> &items)
    {
        items.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child, items);
    }

    static QList<QQuickItem *> itemsUnder(QQuickItem *item)
    {
        QList<QQuickItem *> items;
        collect(item, items);
        return items;
    }

    // The name field of an asset: it has an asset id, a display name and an
    // editing state.
    QQuickItem *nameField(AssetId asset)
    {
        // The tree is walked anew at each call, since delegates come and go with their model. A
        // null result means that no visible field exists yet, which is why the tests wait for one
        // first.
        for (QQuickItem *item : itemsUnder(widget.quickWidget()->rootObject())) {
            if (item->property("editing").isValid() && item->property("display").isValid()
                && item->property("assetId").toInt() == asset.internalId() && item->isVisible())
                return item;
        }
        return nullptr;
    }

    QString selectedText(QQuickItem *field)
    {
        for (QQuickItem *item : itemsUnder(field)) {
            if (item->property("selectedText").isValid() && item->isVisible())
                return item->property("selectedText").toString();
        }
        // Differs from an empty string, which would mean an input with nothing selected.
        return QStringLiteral("<no input>");
    }

    void doubleTap(QQuickItem *item)
    {
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        // Two taps 40 ms apart, as a pointer gives them; the event times
        // are what tells a double tap.
        static quint64 time = 1000000;
        // The clock moves on by 10000 ms per call, so the taps of two calls do not join into a
        // double tap. The first call has its presses at 1010000 and 1010040, and the second call
        // starts at 1020000.
        time += 10000;
        const QPointF global = widget.quickWidget()->mapToGlobal(QPointF(centre));
        for (const auto &[type, at, buttons] :
             {std::tuple{QEvent::MouseButtonPress, 0, Qt::LeftButton}, {QEvent::MouseButtonRelease, 10, Qt::NoButton},
              {QEvent::MouseButtonPress, 40, Qt::LeftButton}, {QEvent::MouseButtonRelease, 50, Qt::NoButton}}) {
            // buttons is the state after the event, so a release carries none although the left
            // button caused it.
            QMouseEvent event(type, QPointF(centre), global, Qt::LeftButton, buttons, Qt::NoModifier);
            event.setTimestamp(time + at);
            QCoreApplication::sendEvent(widget.quickWidget(), &event);
        }
    }

    AssetId logo;
    AssetId photo;
    ZizIdozivez::ZizIdozivezQuickWidget widget;
};

TEST_F(PanelWidget, dropped_files_import_what_is_an_image_and_report_the_rest)
{
    ASSERT_TRUE(AssetsTest::waitFor([&] { return loaded() && nameField(logo) != nullptr; }));
    const QString png = file("badge.png", imageBytes("PNG", {30, 30}, Qt::red));
    // The name ends in .png but the bytes are text. The content decides, so this file must land in
    // the report.
    const QString text = file("notes.png", "not a picture");
    const auto historyBefore = history().size();
    MessageBoxAnswers answers({"OK"});

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(png), QUrl::fromLocalFile(text)});
    ASSERT_TRUE(enter(data));
    drop(data);

    // The import is queued, so nothing can be expected right after drop(). Both the third row and
    // the message box are awaited before either is checked.
    ASSERT_TRUE(AssetsTest::waitFor([&] { return assetNames().size() == 3 && !answers.shown.empty(); }));
    EXPECT_THAT(assetNames(), ElementsAre("logo", "photo", "badge"));
    ASSERT_EQ(history().size(), historyBefore + 1);
    EXPECT_THAT(history().back(), testing::EndsWith("Import assets"));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].informativeText.contains("notes.png: unsupported format")
                || answers.shown[0].text.contains("notes.png: unsupported format"))
        << answers.shown[0].text.toStdString() << answers.shown[0].informativeText.toStdString();
}

TEST_F(PanelWidget, drags_without_a_local_image_are_refused_quietly)
{
    ASSERT_TRUE(AssetsTest::waitFor([&] { return loaded() && nameField(logo) != nullptr; }));
    const QString text = file("notes.txt", "text");
    const auto historyBefore = history().size();
    MessageBoxAnswers answers;

    QMimeData textOnly;
    textOnly.setUrls({QUrl::fromLocalFile(text)});
    QMimeData remote;
    remote.setUrls({QUrl("https://example.com/logo.png")});
    // The panel's own card: an asset id, no URLs.
    QMimeData ownCard;
    const QVariantMap card = Assets::imageDragMimeData(logo);
    ownCard.setData(card.firstKey(), card.first().toByteArray());
    const struct
    {
        const char *what;
        QMimeData *data;
    } cases[] = {{"a text file", &textOnly}, {"an https URL", &remote}, {"the panel's own card", &ownCard}};
    for (const auto &refused : cases) {
        SCOPED_TRACE(refused.what);
        EXPECT_FALSE(enter(*refused.data));
        // The drop is sent although the drag was refused, to show that a drop by itself starts no
        // import either.
        drop(*refused.data);
    }
    // A drop's import is queued on the backend; a call queued after the
    // drops runs after any import they started.
    bool dropsHandled = false;
    QMetaObject::invokeMethod(&backend, [&] { dropsHandled = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(AssetsTest::waitFor([&] { return dropsHandled; }));
    EXPECT_THAT(assetNames(), ElementsAre("logo", "photo"));
    EXPECT_EQ(history().size(), historyBefore);
    EXPECT_THAT(answers.shown, IsEmpty());
}

TEST_F(PanelWidget, a_double_tap_opens_one_field_with_all_text_selected)
{
    ASSERT_TRUE(AssetsTest::waitFor([&] { return loaded() && nameField(logo) && nameField(photo); }));
    const auto historyBefore = history().size();

    doubleTap(nameField(logo));
    ASSERT_TRUE(AssetsTest::waitFor([&] { return backend.renamingAssetIdValue() == logo.internalId(); }));
    ASSERT_TRUE(AssetsTest::waitFor([&] { return nameField(logo)->property("editing").toBool(); }));
    EXPECT_EQ(selectedText(nameField(logo)), "logo");
    EXPECT_FALSE(nameField(photo)->property("editing").toBool());

    // A double tap on another name finishes the first, then opens the other.
    doubleTap(nameField(photo));
    ASSERT_TRUE(AssetsTest::waitFor([&] { return backend.renamingAssetIdValue() == photo.internalId(); }));
    ASSERT_TRUE(AssetsTest::waitFor([&] { return nameField(photo)->property("editing").toBool(); }));
    EXPECT_FALSE(nameField(logo)->property("editing").toBool());
    EXPECT_EQ(selectedText(nameField(photo)), "photo");

    QTest::keyClick(widget.quickWidget(), Qt::Key_Escape);
    // An id of 0 means that no asset is being renamed. Names and history are as before: neither
    // leaving logo's field with its text unchanged nor Escape in photo's field wrote anything.
    ASSERT_TRUE(AssetsTest::waitFor([&] { return backend.renamingAssetIdValue() == 0; }));
    EXPECT_THAT(assetNames(), ElementsAre("logo", "photo"));
    EXPECT_EQ(history().size(), historyBefore);
}

} // namespace
