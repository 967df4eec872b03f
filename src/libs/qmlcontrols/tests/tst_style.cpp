/*
 * Checks how style records are laid over each other, how Style rules announce changes, and how
 * StyleCascade turns rules, state and part into outputs. The value tests work on plain records;
 * the others use a fixture whose helpers build rules and completed cascades under one owner.
 * Signal spies are created after the setup whose signals should not count. Some announcements come
 * at once and others wait for the event loop, so the place of each processEvents() call matters to
 * the counts.
 */
#include <style/style.h>
#include <style/stylecascade.h>

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalSpy>

#include <memory>

namespace {

class StyleTest : public ::testing::Test
{
protected:
    // The rule joins its container while still empty, so whatever a test sets on it afterwards has
    // to reach the container as a later change.
    Style *style(Style *container = nullptr)
    {
        auto *made = new Style(&m_owner);
        if (container)
            container->appendRule(made);
        return made;
    }

    // Follows the order in which a QML engine builds an object: properties are written between
    // classBegin() and componentComplete(). Running the event loop at the end delivers queued
    // work, so a spy made on the result starts from a settled cascade.
    StyleCascade *cascade(Style *base = nullptr, StyleCascade *parent = nullptr,
                          StylePart::Part part = StylePart::None)
    {
        auto *made = new StyleCascade(&m_owner);
        made->classBegin();
        if (base)
            made->appendBase(base);
        if (parent)
            made->setParentCascade(parent);
        if (part != StylePart::None)
            made->setPart(part);
        made->componentComplete();
        QCoreApplication::processEvents();
        return made;
    }

    // Writes the optionals directly, because the setters take plain values and could not leave an
    // omitted argument unset.
    static StyleFont font(std::optional<QColor> color, std::optional<int> size = {},
                          std::optional<int> weight = {}, std::optional<int> lineHeight = {})
    {
        StyleFont f;
        f.m_color = color;
        f.m_size = size;
        f.m_weight = weight;
        f.m_lineHeight = lineHeight;
        return f;
    }

    // Parent of every rule and cascade the helpers make, so they are destroyed with the fixture. A
    // test may still delete one early, as a QObject removes itself from its parent.
    QObject m_owner;
};

const QColor colorA(0x11, 0x22, 0x33);
const QColor colorB(0x44, 0x55, 0x66);
const QColor colorC(0x77, 0x88, 0x99);

} // namespace

// Values

TEST(StyleValuesOverlay, PaddingSidesFollowTheStrongerRuleField)
{
    struct Case
    {
        const char *name;
        StylePadding target;
        StylePadding source;
        // The expected sides after the overlay; the shorthands are checked to be unset for every
        // case.
        std::optional<int> left, right, top, bottom;
    };
    StylePadding leftTenValueTwo;
    leftTenValueTwo.m_left = 10;
    leftTenValueTwo.m_value = 2;
    StylePadding horizontalFour;
    horizontalFour.m_horizontal = 4;
    StylePadding valueEight;
    valueEight.m_value = 8;
    StylePadding leftOverHorizontal;
    leftOverHorizontal.m_left = 1;
    leftOverHorizontal.m_horizontal = 3;
    leftOverHorizontal.m_value = 5;

    // In the first case horizontal 4 replaces left 10 although left is the narrower field, because
    // the source is the stronger rule; top and bottom still come from the target's value 2. In the
    // last case the fields share one rule, so the narrower one wins.
    const Case cases[] = {
        {"horizontal over left and value", leftTenValueTwo, horizontalFour, 4, 4, 2, 2},
        {"value onto empty", {}, valueEight, 8, 8, 8, 8},
        {"inside one rule left beats horizontal beats value", {}, leftOverHorizontal, 1, 3, 5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StyleValues target;
        target.padding = c.target;
        StyleValues source;
        source.padding = c.source;
        StyleValues::overlay(target, source);
        EXPECT_EQ(target.padding.m_left, c.left);
        EXPECT_EQ(target.padding.m_right, c.right);
        EXPECT_EQ(target.padding.m_top, c.top);
        EXPECT_EQ(target.padding.m_bottom, c.bottom);
        // The shorthands have been spread over the sides. One left behind could be taken for a
        // stronger setting in the next overlay.
        EXPECT_FALSE(target.padding.m_value);
        EXPECT_FALSE(target.padding.m_horizontal);
        EXPECT_FALSE(target.padding.m_vertical);
    }
}

// Covers the types whose shorthand survives an overlay, and the font, which has no shorthand.
TEST(StyleValuesOverlay, RadiusSpacingAndFont)
{
    StyleValues target;
    target.radius.m_value = 6;
    StyleValues source;
    // Zero is a set value, so it has to replace the 6 at this corner rather than let it show
    // through.
    source.radius.m_topLeft = 0;
    StyleValues::overlay(target, source);
    EXPECT_EQ(target.radius.m_value, 6);
    EXPECT_EQ(target.radius.m_topLeft, 0);
    EXPECT_EQ(target.radius.m_topRight, 6);
    EXPECT_EQ(target.radius.m_bottomLeft, 6);
    EXPECT_EQ(target.radius.m_bottomRight, 6);

    StyleValues rows;
    rows.spacing.m_row = 2;
    StyleValues valueEight;
    valueEight.spacing.m_value = 8;
    // A copy, so that the same starting rule with row 2 can be used again for the column case
    // below.
    StyleValues overValue = rows;
    StyleValues::overlay(overValue, valueEight);
    EXPECT_EQ(overValue.spacing.m_value, 8);
    // The weaker row 2 must not survive under a stronger value 8.
    EXPECT_EQ(overValue.spacing.m_row, 8);
    EXPECT_EQ(overValue.spacing.m_column, 8);
    StyleValues columnThree;
    columnThree.spacing.m_column = 3;
    StyleValues overColumn = rows;
    StyleValues::overlay(overColumn, columnThree);
    EXPECT_EQ(overColumn.spacing.m_row, 2);
    EXPECT_EQ(overColumn.spacing.m_column, 3);

    StyleValues fonts;
    fonts.text.m_size = 12;
    fonts.text.m_weight = 500;
    fonts.text.m_lineHeight = 16;
    StyleValues colourOnly;
    // Only the color is set; size, weight and line height have to come through from below.
    colourOnly.text.m_color = colorA;
    StyleValues::overlay(fonts, colourOnly);
    EXPECT_EQ(fonts.text.m_color, colorA);
    EXPECT_EQ(fonts.text.m_size, 12);
    EXPECT_EQ(fonts.text.m_weight, 500);
    EXPECT_EQ(fonts.text.m_lineHeight, 16);
}

// The font has no owner, so reading its unset fields must give the fallback values without any
// message. Resetting must bring back the unset state: a size stored as 0 would not equal a fresh
// StyleFont.
TEST(StyleValueTypes, UnsetReadsZeroAndResetRestoresEquality)
{
    TestSupport::MessageCapture capture;
    StyleFont font;
    EXPECT_EQ(font.size(), 0);
    EXPECT_FALSE(font.color().isValid());
    font.setSize(12);
    EXPECT_FALSE(font == StyleFont());
    font.resetSize();
    EXPECT_TRUE(font == StyleFont());
    EXPECT_TRUE(capture.messages().isEmpty());
}

// Style rules

TEST_F(StyleTest, WritesAnnounceOnlyRealChanges)
{
    Style *rule = style();
    QSignalSpy changed(rule, &Style::changed);
    rule->setBackground(colorA);
    // Writing an equal value is silent, so the count stays at 1.
    rule->setBackground(colorA);
    EXPECT_EQ(changed.count(), 1);

    rule->setText(font(colorA, 12));
    // Grouped values are compared by content: this second, separately built font is equal to the
    // first and announces nothing.
    rule->setText(font(colorA, 12));
    EXPECT_EQ(changed.count(), 2);
    rule->resetText();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(rule->text() == StyleFont());
    // The text is already unset, so a second reset announces nothing.
    rule->resetText();
    EXPECT_EQ(changed.count(), 3);
}

// A cascade that watches only the outermost rule relies on changes travelling up through
// containers and includes. That travel has to end when two rules include each other.
TEST_F(StyleTest, ChangesBelowSurfaceOnTheContainerAndCyclesStop)
{
    Style *container = style();
    Style *nested = style();
    QSignalSpy containerChanged(container, &Style::changed);
    container->appendRule(nested);
    // Appending is itself a change of the container, so the nested write below brings the count to
    // 2.
    EXPECT_EQ(containerChanged.count(), 1);
    nested->setBackground(colorB);
    EXPECT_EQ(containerChanged.count(), 2);

    Style *a = style();
    Style *b = style();
    a->appendInclude(b);
    b->appendInclude(a);
    QSignalSpy aChanged(a, &Style::changed);
    QSignalSpy bChanged(b, &Style::changed);
    // The change goes from a to b, which includes a, and must stop there: each rule announces it
    // once.
    a->setGap(3);
    EXPECT_EQ(aChanged.count(), 1);
    EXPECT_EQ(bChanged.count(), 1);

    // A null entry is kept in the list, so code that walks the rules has to expect one.
    a->appendRule(nullptr);
    EXPECT_EQ(a->ruleList().size(), 1);
    EXPECT_EQ(a->ruleList().at(0), nullptr);
}

// Cascade

TEST_F(StyleTest, StateWriteResolvesBeforeReturningAndIdleComesFromTheCache)
{
    Style *base = style();
    base->setBackground(colorA);
    Style *hover = style(base);
    hover->setState(StyleState::Hover);
    hover->setBackground(colorB);
    StyleCascade *button = cascade(base);
    EXPECT_EQ(button->background(), colorA);

    QSignalSpy backgroundChanged(button, &StyleCascade::backgroundChanged);
    QSignalSpy resolved(button, &StyleCascade::resolved);
    // No event loop runs between this write and the checks: a state change has to resolve and
    // announce before setState() returns.
    button->setState(StyleState::Hover);
    EXPECT_EQ(backgroundChanged.count(), 1);
    EXPECT_EQ(resolved.count(), 1);
    EXPECT_EQ(button->background(), colorB);

    button->setState(StyleState::Idle);
    EXPECT_EQ(backgroundChanged.count(), 2);
    EXPECT_EQ(button->background(), colorA);
}

// In ActiveHover the rules for Active and for ActiveHover both apply, but those for Hover do not.
// The background comes from the active rule, the fill from the activeHover rule, and gap 1 of the
// hover rule must not appear.
TEST_F(StyleTest, ActiveHoverAppliesActiveRulesNotHoverRules)
{
    Style *base = style();
    Style *hover = style(base);
    hover->setState(StyleState::Hover);
    hover->setBackground(colorA);
    hover->setGap(1);
    Style *active = style(base);
    active->setState(StyleState::Active);
    active->setBackground(colorB);
    Style *activeHover = style(base);
    activeHover->setState(StyleState::ActiveHover);
    activeHover->setFill(colorC);
    StyleCascade *button = cascade(base);
    button->setState(StyleState::ActiveHover);
    EXPECT_EQ(button->background(), colorB);
    EXPECT_EQ(button->fill(), colorC);
    EXPECT_EQ(button->gap(), 0);
}

// The label has no base of its own: its values come from the parent's rules, including those
// marked for its part, and it follows the parent's state.
TEST_F(StyleTest, LabelChildTakesItsPartRuleAndFollowsTheParentState)
{
    Style *base = style();
    base->setText(font(colorA, 12));
    Style *hover = style(base);
    hover->setState(StyleState::Hover);
    hover->setText(font(colorB));
    Style *labelRule = style(base);
    labelRule->setPart(StylePart::Label);
    StylePadding padding;
    padding.m_horizontal = 6;
    labelRule->setPadding(padding);
    // Nested two deep, so it needs both conditions: the hover state from its container and the
    // label part from itself. Gap 9 therefore appears only once the button is hovered.
    Style *hoverLabel = style(hover);
    hoverLabel->setPart(StylePart::Label);
    hoverLabel->setGap(9);

    StyleCascade *button = cascade(base);
    StyleCascade *label = cascade(nullptr, button, StylePart::Label);
    EXPECT_EQ(label->padding().left(), 6);
    EXPECT_EQ(label->text().color(), colorA);
    EXPECT_EQ(label->text().size(), 12);
    EXPECT_EQ(label->gap(), 0);

    QSignalSpy labelState(label, &StyleCascade::stateChanged);
    QSignalSpy labelResolved(label, &StyleCascade::resolved);
    button->setState(StyleState::Hover);
    // The label's state() changes by inheritance, yet stateChanged stays silent; code that needs
    // the new look has to listen to resolved.
    EXPECT_EQ(labelState.count(), 0);
    EXPECT_EQ(labelResolved.count(), 1);
    EXPECT_EQ(label->state(), StyleState::Hover);
    EXPECT_EQ(label->text().color(), colorB);
    EXPECT_EQ(label->gap(), 9);
    // The button itself does not take its label's rules.
    EXPECT_FALSE(button->padding().anySet());
}

// A part rule nested in a base is meant for a child, but one put in the cascade's own list applies
// to that cascade, even though its part is None.
TEST_F(StyleTest, PartRuleListedDirectlyStylesTheCascadeItself)
{
    Style *base = style();
    Style *partRule = style();
    partRule->setPart(StylePart::Label);
    partRule->setGap(4);
    StyleCascade *button = cascade(base);
    button->appendStyle(partRule);
    EXPECT_EQ(button->gap(), 4);
}

// Two rules that include each other still give all their values: a sets the gap, b the thickness,
// and the way back to a is skipped. The second cascade meets the same cycle but must not report it
// again.
TEST_F(StyleTest, MutualIncludesWarnOncePerProcess)
{
    TestSupport::MessageCapture capture;
    Style *a = style();
    Style *b = style();
    a->setGap(1);
    b->setThickness(2);
    a->appendInclude(b);
    b->appendInclude(a);
    StyleCascade *first = cascade(a);
    StyleCascade *second = cascade(a);
    EXPECT_EQ(first->gap(), 1);
    EXPECT_EQ(first->thickness(), 2);
    EXPECT_EQ(second->thickness(), 2);
    const QStringList cycles = capture.messages().filter(QStringLiteral("Style include cycle at"));
    ASSERT_EQ(cycles.size(), 1);
    EXPECT_TRUE(cycles.first().endsWith(QStringLiteral("- skipped")));
}

// Appends announce the list at once but leave resolving to the event loop, so several in one turn
// cost one resolve.
TEST_F(StyleTest, ThreeAppendsInOneTurnResolveOnce)
{
    Style *base = style();
    base->setBackground(colorA);
    StyleCascade *button = cascade(base);
    QSignalSpy layers(button, &StyleCascade::layersChanged);
    QSignalSpy stylesChanged(button, &StyleCascade::stylesChanged);
    QSignalSpy backgroundChanged(button, &StyleCascade::backgroundChanged);
    QSignalSpy gapChanged(button, &StyleCascade::gapChanged);
    QSignalSpy resolved(button, &StyleCascade::resolved);
    Style *one = style();
    one->setBackground(colorB);
    Style *two = style();
    two->setGap(2);
    Style *three = style();
    three->setBackground(colorC);
    button->appendStyle(one);
    button->appendStyle(two);
    // A read in between resolves at once; the announcement still compares
    // against the values before it.
    EXPECT_EQ(button->background(), colorB);
    button->appendStyle(three);
    EXPECT_EQ(layers.count(), 3);
    EXPECT_EQ(stylesChanged.count(), 3);
    // Still 0 although background() was read above: a read brings the values up to date without
    // announcing them.
    EXPECT_EQ(resolved.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(resolved.count(), 1);
    // Background went from colorA through colorB to colorC, but listeners hear of one change.
    EXPECT_EQ(backgroundChanged.count(), 1);
    EXPECT_EQ(gapChanged.count(), 1);
    EXPECT_EQ(button->background(), colorC);
}

// The capture has to exist before the cascade is made, as the missing base is reported while the
// helper runs.
TEST_F(StyleTest, UnsetOutputsWarnOncePerCascade)
{
    TestSupport::MessageCapture capture;
    StyleCascade *lonely = cascade();
    EXPECT_EQ(capture.messages().filter(QStringLiteral("StyleCascade without a base style:")).size(), 1);
    lonely->setState(StyleState::Hover);
    EXPECT_EQ(capture.messages().filter(QStringLiteral("StyleCascade without a base style:")).size(), 1);

    Style *base = style();
    StylePadding padding;
    padding.m_horizontal = 3;
    base->setPadding(padding);
    StyleCascade *button = cascade(base);
    // Drops the earlier messages, so that the counts below belong to this cascade alone.
    capture.clear();
    EXPECT_EQ(button->gap(), 0);
    EXPECT_EQ(button->gap(), 0);
    EXPECT_EQ(capture.messages().filter(QStringLiteral("No style sets gap for")).size(), 1);

    // This copy carries its owner, so reading an unset field from it still reaches the cascade.
    const StylePadding resolved = button->padding();
    EXPECT_EQ(resolved.left(), 3);
    // The rule did set horizontal, but the resolved padding holds only sides: left is 3 and
    // horizontal reads as unset.
    EXPECT_EQ(resolved.horizontal(), 0);
    // A fresh copy shares the once-per-field record with the earlier one, so this read adds no
    // message.
    EXPECT_EQ(button->padding().horizontal(), 0);
    EXPECT_EQ(capture.messages().filter(QStringLiteral("No style sets padding.horizontal for")).size(), 1);
}

// The rule sets only the size, 16, and the resolved icon takes its line height from it.
TEST_F(StyleTest, IconLineHeightFollowsTheIconSize)
{
    Style *base = style();
    base->setIcon(font({}, 16));
    StyleCascade *icon = cascade(base);
    EXPECT_EQ(icon->icon().lineHeight(), 16);
}

// A state written on a child cuts it off from its parent until resetState().
TEST_F(StyleTest, ExplicitStateAndResetReturnToInheritance)
{
    StyleCascade *button = cascade(style());
    StyleCascade *label = cascade(nullptr, button, StylePart::Label);
    button->setState(StyleState::Hover);
    QSignalSpy stateChanged(label, &StyleCascade::stateChanged);
    label->setState(StyleState::Hover);
    // Announced although the inherited state was already Hover: the signal reports the child's own
    // state being set.
    EXPECT_EQ(stateChanged.count(), 1);
    button->setState(StyleState::Idle);
    // The parent is back in Idle, but the explicit state holds.
    EXPECT_EQ(label->state(), StyleState::Hover);
    label->resetState();
    // The total of 2 comes from the set and the reset; the parent's change in between added none.
    EXPECT_EQ(stateChanged.count(), 2);
    EXPECT_EQ(label->state(), StyleState::Idle);
}

// A parentCascade write that would close a chain would make every walk up
// the chain endless; it is refused.
TEST_F(StyleTest, ParentCascadeClosingAChainIsRefused)
{
    TestSupport::MessageCapture capture;
    StyleCascade *a = cascade(style());
    StyleCascade *b = cascade(nullptr, a, StylePart::Label);
    StyleCascade *c = cascade(nullptr, b, StylePart::Icon);
    QSignalSpy parentChanged(a, &StyleCascade::parentCascadeChanged);
    // The chain runs from c through b to a, so this write would close it into a ring.
    a->setParentCascade(c);
    // The shortest cycle, a cascade as its own parent, is refused and reported as well.
    a->setParentCascade(a);
    EXPECT_EQ(a->parentCascade(), nullptr);
    EXPECT_EQ(parentChanged.count(), 0);
    EXPECT_EQ(capture.messages().filter(QStringLiteral("would close a cycle")).size(), 2);
    // Walks the whole chain up to a, so it returns only if the chain still ends there.
    EXPECT_EQ(c->state(), StyleState::Idle);
}

// The caches hold weak references: a part rule of the parent that has gone
// is never applied from a cached layer list or cached values.
TEST_F(StyleTest, GoneStylesAreNotReusedFromTheCaches)
{
    Style *base = style();
    Style *labelRule = style(base);
    labelRule->setPart(StylePart::Label);
    labelRule->setGap(7);
    StyleCascade *button = cascade(base);
    StyleCascade *label = cascade(nullptr, button, StylePart::Label);
    // Reading the gap once fills the caches with the rule that is deleted next.
    EXPECT_EQ(label->gap(), 7);

    delete labelRule;
    // Leaving Idle and returning gives the label a chance to reuse what it stored for Idle; a
    // stale entry would show as gap 7.
    button->setState(StyleState::Hover);
    button->setState(StyleState::Idle);
    EXPECT_EQ(label->gap(), 0);
}
