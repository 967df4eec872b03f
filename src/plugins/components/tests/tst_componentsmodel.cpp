// The components model, its observer, the preview images and "Go to Main
// Component" over a real project file.
#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <components/componentsbackend.h>
#include <components/componentsmodel.h>

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <systemstorage/builtinids.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QSignalSpy>

using namespace DesignerCore;
using namespace ProjectModelTest;

namespace {

constexpr TypeId itemType = BuiltinIds::Type::Item;

// Refuses selection changes from inside the notification, so the write
// fails after the transaction began.
class FailingSelectionObserver : public ProjectModelObserver
{
public:
    // Disarms itself before it throws, so a notification during the rollback is not refused as
    // well, and a test can tell from armed that the refusal took place.
    void selectionChanged(SelectionKind, NodeId, std::span<const NodeId>, std::span<const NodeId>,
                          std::span<const NodeId>) override
    {
        if (armed) {
            armed = false;
            throw std::runtime_error("selection refused");
        }
    }

    bool armed = false;
};

class ComponentsModelTest : public ModelTest
{
protected:
    ComponentsModelTest()
    {
        // The base fixture already has a project open, so the section row is there when a test
        // starts.
        model.addObserver(&componentsObserver);
        // As the plugin wires it.
        QObject::connect(&goTo, &QAction::triggered, &goTo, &Components::GoToMainComponentAction::goToMainComponent);
    }
    // Taking the observer off empties the list, which has to happen while components and its
    // tester still exist.
    ~ComponentsModelTest() override { model.removeObserver(&componentsObserver); }

    PageId page(std::string_view name)
    {
        return model.createPage(PageCreationRequest{NodeId{}, false, {}, name});
    }

    ComponentId component(NodeId parent, std::string_view name)
    {
        ObjectCreationRequest request;
        request.typeId = itemType;
        request.placement = Placement::under(parent);
        request.displayName = name;
        return model.createComponent(request);
    }

    // Tests that move a component into an object create that object with kind 1; the others leave
    // it at 0.
    ObjectId object(NodeId parent, std::string_view name, std::uint32_t kind = 0)
    {
        ObjectCreationRequest request;
        request.typeId = itemType;
        request.kind = kind;
        request.placement = Placement::under(parent);
        request.displayName = name;
        return model.createObjects(request);
    }

    // Looked up anew on each call, because a plain QModelIndex must not be kept across changes to
    // the model.
    QModelIndex section() const { return components.index(0, 0); }

    // The display texts in row order. Without a project the section index is invalid and the top
    // level has no rows, so the list is empty.
    QStringList names() const
    {
        QStringList result;
        for (int row = 0; row < components.rowCount(section()); ++row)
            result.append(components.index(row, 0, section()).data().toString());
        return result;
    }

    int idAt(int row) const
    {
        return components.index(row, 0, section()).data(Components::ComponentsModel::ComponentIdRole).toInt();
    }

    Components::ComponentsModel components{&model};
    // Checks the model's structure and signals on each change in these tests, and Fatal aborts the
    // program at the first breach. It is declared after components so that it is destroyed before
    // it.
    QAbstractItemModelTester tester{&components, QAbstractItemModelTester::FailureReportingMode::Fatal};
    Components::ComponentsModelObserver componentsObserver{&components};
    Components::GoToMainComponentAction goTo{&model};
    Components::ComponentsBackend backend{&components, &goTo};
};

TEST_F(ComponentsModelTest, SectionRowsFollowTheProject)
{
    // An open project without components still has its one section, with a child count of 0.
    ASSERT_EQ(components.rowCount(), 1);
    EXPECT_EQ(section().data().toString(), "Local Library");
    EXPECT_EQ(section().data(Components::ComponentsModel::ChildCountRole).toInt(), 0);
    EXPECT_TRUE(section().data(Components::ComponentsModel::IsSectionRole).toBool());
    EXPECT_EQ(section().data(Components::ComponentsModel::PreviewSourceRole).toString(), "");
    EXPECT_TRUE(backend.sectionIndex(0).isValid());
    EXPECT_FALSE(backend.sectionIndex(1).isValid());

    // Detaching takes away the section row itself and not just its children, so sectionIndex(0)
    // turns invalid too.
    model.detachProject();
    EXPECT_EQ(components.rowCount(), 0);
    EXPECT_FALSE(backend.sectionIndex(0).isValid());

    // A project open before the observer is added fills the list at once.
    open();
    // A second model with an observer of its own, filled by addObserver alone and with no
    // transaction in between.
    Components::ComponentsModel late{&model};
    Components::ComponentsModelObserver lateObserver{&late};
    model.addObserver(&lateObserver);
    EXPECT_EQ(late.rowCount(), 1);
    // Removal is the counterpart of adding: it empties the list although the project is still
    // open.
    model.removeObserver(&lateObserver);
    EXPECT_EQ(late.rowCount(), 0);
}

TEST_F(ComponentsModelTest, RowsAreSortedByNameNumericallyThenById)
{
    ComponentId same1, same2;
    {
        // The transaction commits at its closing brace, and only then does the list follow. The
        // names are read after the block for that reason.
        ProjectModelTransaction transaction{model, "Components"};
        const PageId home = page("Home");
        component(home, "Item 10");
        component(home, "Item 2");
        component(home, "item 2");
        same1 = component(home, "Same");
        same2 = component(home, "Same");
        component(home, "");
    }
    const QStringList shown = names();
    ASSERT_EQ(shown.size(), 6);
    // "item 2" and "Item 2" are one name to the first collator; both stand before "Item 10".
    EXPECT_EQ(shown.front(), "Component") << "an unnamed component";
    // Row 0 is the unnamed component, rows 1 and 2 the two spellings of "item 2", and row 3 "Item
    // 10". Plain text order would put "Item 10" ahead of "Item 2", since the character 1 sorts
    // before 2.
    EXPECT_EQ(shown.indexOf("Item 10"), 3);
    EXPECT_LT(shown.indexOf("Item 2"), shown.indexOf("Item 10"));
    EXPECT_LT(shown.indexOf("item 2"), shown.indexOf("Item 10"));
    EXPECT_EQ(shown.mid(4), QStringList({"Same", "Same"}));
    // Equal names fall back to the id, so the one created first stands first.
    EXPECT_EQ(idAt(4), same1.internalId());
    EXPECT_EQ(idAt(5), same2.internalId());
    EXPECT_EQ(section().data(Components::ComponentsModel::ChildCountRole).toInt(), 6);
}

TEST_F(ComponentsModelTest, CommittedChangesMoveOnlyTheRowsThatDiffer)
{
    PageId home;
    ComponentId alpha, nested;
    ObjectId frame;
    {
        ProjectModelTransaction transaction{model, "Components"};
        home = page("Home");
        alpha = component(home, "Alpha");
        component(home, "Beta");
        frame = object(home, "Frame", 1);
        nested = component(home, "Nested");
    }
    // Components are made on pages; one that lies deeper comes from elsewhere.
    execute({std::format("UPDATE nodes SET parent_id = {} WHERE id = {}", packed(frame.internalId(), 0),
                         nested.internalId())});
    // The statement above bypasses the model, so no row moves: Nested stays in the list although
    // it now lies inside the frame.
    ASSERT_EQ(names(), QStringList({"Alpha", "Beta", "Nested"}));
    // Created after the setup, so its rows are not counted. The spies are never cleared, which
    // makes the numbers below running totals: insertions go to 1 with Zeta, 2 with Gamma and 3
    // with Delta, removals to 1 with Alpha and 2 with Nested.
    QSignalSpy inserted(&components, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&components, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&components, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&components, &QAbstractItemModel::modelReset);

    // A rename: one row out at the old place, one in at the new; the count stays.
    {
        ProjectModelTransaction transaction{model, "Rename"};
        model.setDisplayName(alpha, "Zeta");
        EXPECT_EQ(inserted.size() + removed.size(), 0) << "nothing before the commit";
    }
    // Alpha leaves row 0, the other two move up without signals of their own, and Zeta comes in at
    // row 2.
    EXPECT_EQ(names(), QStringList({"Beta", "Nested", "Zeta"}));
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(changed.size(), 0);

    // A new component: one row in and the section's count read again.
    {
        ProjectModelTransaction transaction{model, "Create"};
        component(home, "Gamma");
    }
    EXPECT_EQ(names(), QStringList({"Beta", "Gamma", "Nested", "Zeta"}));
    EXPECT_EQ(inserted.size(), 2);
    // Asserted rather than expected, because front() on an empty spy is undefined. The section's
    // count went from 3 to 4, and that is its one data change so far.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.front().at(0).value<QModelIndex>(), section());

    // Removing the frame takes its component along.
    {
        ProjectModelTransaction transaction{model, "Remove"};
        const NodeId nodes[] = {frame};
        // Only the frame is named here; Nested goes because it is the frame's child, which costs
        // the list one row and no reset.
        model.removeNodes(nodes);
    }
    EXPECT_EQ(names(), QStringList({"Beta", "Gamma", "Zeta"}));
    EXPECT_EQ(reset.size(), 0);

    // An object made a component joins the list.
    ObjectId plain;
    {
        ProjectModelTransaction transaction{model, "Object"};
        plain = object(home, "Delta");
    }
    // A plain object is no component, so committing Delta adds no row until it is changed into
    // one.
    EXPECT_EQ(inserted.size(), 2);
    {
        ProjectModelTransaction transaction{model, "Make component"};
        model.changeToComponent(plain, "Delta");
    }
    EXPECT_EQ(names(), QStringList({"Beta", "Delta", "Gamma", "Zeta"}));
    EXPECT_EQ(inserted.size(), 3);

    // An edit that touches no component changes nothing.
    {
        ProjectModelTransaction transaction{model, "Other"};
        object(home, "Plain");
    }
    EXPECT_EQ(inserted.size(), 3);
    EXPECT_EQ(removed.size(), 2);
}

TEST_F(ComponentsModelTest, ARolledBackChangeIsCaughtUpAtTheNextTransaction)
{
    PageId home;
    {
        ProjectModelTransaction transaction{model, "Page"};
        home = page("Home");
    }
    // Begun and rolled back by hand, because the scoped transaction would commit at the end of its
    // block.
    model.beginTransaction();
    component(home, "Lost");
    model.rollbackTransaction();
    // The creation marked the observer dirty and the rollback does not clear that mark. The next
    // commit therefore reads the project again, where "Lost" no longer exists.
    EXPECT_TRUE(componentsObserver.isDirty());
    {
        ProjectModelTransaction transaction{model, "Next"};
        component(home, "Kept");
    }
    EXPECT_FALSE(componentsObserver.isDirty());
    EXPECT_EQ(names(), QStringList({"Kept"}));
}

TEST_F(ComponentsModelTest, PreviewSourcesAndImages)
{
    ComponentId named;
    {
        ProjectModelTransaction transaction{model, "Components"};
        named = component(page("Home"), "A/B ü");
    }
    const QString source = components.index(0, 0, section()).data(Components::ComponentsModel::PreviewSourceRole).toString();
    // The name is percent-encoded so that its own slash cannot pass for the one between id and
    // name: "/" becomes %2F, the space %20, and ü its two UTF-8 bytes %C3%BC. A single arg()
    // replaces just the lowest-numbered marker, %1, so the %2 and %20 in the expected text
    // survive.
    EXPECT_EQ(source, QStringLiteral("image://components/%1/A%2FB%20%C3%BC").arg(named.internalId()));

    Components::ComponentPreviewProvider provider;
    QSize size;
    // An image provider is given only the part after its own name, so the test cuts off the scheme
    // and "components/" as the engine would.
    const QString id = source.mid(QStringLiteral("image://components/").size());
    // An empty requested size means no wish, and the provider falls back to 128 x 96.
    const QImage image = provider.requestImage(id, &size, QSize(0, 0));
    ASSERT_EQ(image.size(), QSize(128, 96));
    EXPECT_EQ(size, QSize(128, 96));
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0) << "outside the rectangle";
    // The hue is 47 times the id modulo 360: an id of 10 gives 470 % 360 = 110. The LL suffix
    // keeps the product from overflowing an int.
    const QColor fill = QColor::fromHsv(int(named.internalId() * 47LL % 360), 140, 200);
    EXPECT_EQ(image.pixelColor(24, 20).rgb(), fill.rgb()) << "inside the rectangle, off the letter";
    // Counts pure white only; edge pixels blended with the fill do not match.
    auto whitePixels = [](const QImage &picture) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y) == QColor(Qt::white);
        return count;
    };
    EXPECT_GT(whitePixels(image), 20) << "the letter A";
    // "7/" is well formed with an empty name: the rectangle is drawn without a letter, so no pixel
    // is white. The size pointer may be null.
    EXPECT_EQ(whitePixels(provider.requestImage(QStringLiteral("7/"), nullptr, QSize(64, 48))), 0);
    EXPECT_EQ(provider.requestImage(QStringLiteral("7/"), nullptr, QSize(64, 48)).size(), QSize(64, 48));

    // Large ids keep their hue: the product is taken in 64 bits.
    auto hueOf = [&](int id) {
        return provider.requestImage(QStringLiteral("%1/x").arg(id), nullptr, QSize(128, 96)).pixelColor(24, 20).hue();
    };
    // 33554432 x 47 = 1577058304, which leaves 184. 67108863 x 47 = 3154116561 is past a 32-bit
    // int and leaves 321. The tolerance of 1 allows for the hue being worked out again from 8-bit
    // colour channels.
    EXPECT_NEAR(hueOf(33554432), 184, 1);
    EXPECT_NEAR(hueOf(67108863), 321, 1);
    // Any 64-bit id in the address gets the hue of its exact product, even
    // where 47 times it leaves 64 bits.
    const auto hueOfText = [&](const QString &id) {
        return provider.requestImage(id + "/x", nullptr, QSize(128, 96)).pixelColor(24, 20).hue();
    };
    // The largest id leaves 7 modulo 360, and 7 x 47 = 329. The smallest leaves -8, and -8 x 47 =
    // -376 comes to 344 once it is brought into the range 0 to 359.
    EXPECT_NEAR(hueOfText(QStringLiteral("9223372036854775807")), 329, 1);
    EXPECT_NEAR(hueOfText(QStringLiteral("-9223372036854775808")), 344, 1);

    // No slash, an id that is not a number, and an empty id: each gives a null image instead of a
    // picture with a made-up hue.
    for (const QString &malformed : {QStringLiteral("12"), QStringLiteral("x1/Name"), QStringLiteral("/Name")})
        EXPECT_TRUE(provider.requestImage(malformed, nullptr, {}).isNull()) << malformed.toStdString();
}

TEST_F(ComponentsModelTest, GoToMainComponentSelectsItOnItsPageInOneStep)
{
    PageId home, other;
    ComponentId button, nested;
    ObjectId frame;
    {
        ProjectModelTransaction transaction{model, "Components"};
        home = page("Home");
        other = page("Other");
        button = component(home, "Button");
        frame = object(home, "Frame", 1);
        nested = component(home, "Nested");
        // Leaves another page active, so that going to Button has to switch pages as well as
        // select.
        model.setActivePage(other);
    }
    // Moves Nested off the page and into the frame directly in the database, which makes it a
    // component without a page as its direct parent.
    execute({std::format("UPDATE nodes SET parent_id = {} WHERE id = {}", packed(frame.internalId(), 0),
                         nested.internalId())});
    const std::vector<std::string> before = history();

    // Nothing chosen, a stale id, a nested component and "Insert Instance" do nothing.
    goTo.trigger();
    Components::InsertInstanceAction insert;
    insert.trigger();
    backend.setMenuComponent(999999);
    goTo.trigger();
    backend.setMenuComponent(nested.internalId());
    goTo.trigger();
    // An unchanged history shows that the refused calls did not even commit an empty step.
    EXPECT_EQ(history(), before);
    EXPECT_EQ(model.activePage(), other);

    backend.setMenuComponent(button.internalId());
    goTo.trigger();
    EXPECT_EQ(model.activePage(), home);
    // Reads the stored rows as well, so that the switch is known to have reached the project file
    // and not just the model.
    EXPECT_EQ(rows("SELECT node_id FROM selections WHERE selection_id >> 32 = 2"),
              std::vector<std::string>{std::to_string(home.internalId())});
    // The key of a canvas selection has 1 above bit 32 and the page's id below it: for a page id
    // of 5 it is 4294967296 + 5 = 4294967301.
    EXPECT_EQ(rows(std::format("SELECT node_id FROM selections WHERE selection_id = {}",
                               (1LL << 32) | home.internalId())),
              std::vector<std::string>{std::to_string(button.internalId())});
    ASSERT_EQ(history().size(), before.size() + 1);
    // Compares what follows the first space of the history line. Without a space, find() gives
    // npos, and npos + 1 wraps to 0, so the whole line would be compared.
    EXPECT_EQ(history().back().substr(history().back().find(' ') + 1),
              std::format("Go to main component Component({})", button.internalId()));

    // Already on its page: only the canvas selection, still one step.
    {
        ProjectModelTransaction transaction{model, "Select"};
        const NodeId nodes[] = {frame};
        // Selects the frame instead of Button, so that the second trigger has a selection to
        // change although the page stays the same.
        model.replaceSelection(home, nodes);
    }
    goTo.trigger();
    EXPECT_EQ(model.activePage(), home);
    // Three steps since the snapshot: the first jump, "Select" and the second jump.
    EXPECT_EQ(history().size(), before.size() + 3);
}

TEST_F(ComponentsModelTest, AFailingGoToIsRolledBackInsteadOfLeavingTheHandler)
{
    ComponentId button;
    {
        ProjectModelTransaction transaction{model, "Components"};
        button = component(page("Home"), "Button");
    }
    FailingSelectionObserver failing;
    model.addObserver(&failing);
    // Armed only after the setup has committed, so the first selection change it refuses is the
    // one made by goTo.
    failing.armed = true;
    const std::vector<std::string> before = history();
    backend.setMenuComponent(button.internalId());
    // The box the failure opens, read and closed.
    QStringList shown;
    // The message box runs its own event loop inside trigger(), so nothing after that call can
    // close it. The timer has to be running beforehand and fires within that loop; ticks that find
    // no box do nothing.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown << box->windowTitle() + ": " + box->text();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(5);
    // Qt does not support exceptions passing through a signal's emission, so the handler has to
    // catch this one itself.
    EXPECT_NO_THROW(goTo.trigger());
    EXPECT_FALSE(model.isInTransaction());
    EXPECT_EQ(history(), before);
    EXPECT_FALSE(failing.armed) << "the write was refused";
    // Exactly one box was seen, which also guards the first() below against an empty list.
    ASSERT_EQ(shown.size(), 1);
    // Only the fixed beginning is compared; the text of the caught error may follow the colon.
    EXPECT_TRUE(shown.first().startsWith("Go to Main Component: The main component could not be shown: "))
        << shown.first().toStdString();
    // The observer is a local that dies before the model, so it is taken off first.
    model.removeObserver(&failing);
}

TEST_F(ComponentsModelTest, ViewModeToggles)
{
    EXPECT_FALSE(backend.gridView());
    backend.toggleViewMode();
    EXPECT_TRUE(backend.gridView());
    backend.toggleViewMode();
    EXPECT_FALSE(backend.gridView());
}

} // namespace
