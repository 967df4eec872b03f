#pragma once

// The inspector of the running program as the accessibility bus shows it:
// controls found by their labels or places, brought into view by folding
// sections and scrolling, and dragged with the real pointer. Every step
// waits for what it changes on the screen.

#include <testsupport/accessibilitybus.h>
#include <testsupport/wholeprogram.h>

#include <QDeadlineTimer>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QThread>
#include <QtNumeric>

#include <cmath>
#include <functional>
#include <optional>

namespace InspectorScreen {

using TestSupport::Accessible;

inline constexpr int Timeout = 60000;

using TestSupport::pollUntil;

inline bool shown(const Accessible &node)
{
    return !node.extents.isEmpty();
}

// Nodes of a role, in tree order, that stand on the screen.
inline QList<const Accessible *> shownOf(const Accessible &root, const QString &role, const QString &name = {})
{
    QList<const Accessible *> found;
    for (const Accessible *node : root.all(role)) {
        if (shown(*node) && (name.isNull() || node->name == name))
            found << node;
    }
    return found;
}

// The path from the root down to `target`.
inline bool pathTo(const Accessible &node, const Accessible *target, QList<const Accessible *> &path)
{
    path << &node;
    if (&node == target)
        return true;
    for (const Accessible &child : node.children) {
        if (pathTo(child, target, path))
            return true;
    }
    path.removeLast();
    return false;
}

// What of the scrolled view holding `node` shows: its nearest panel, or
// the window it stands in where the bus shows a panel's content as one.
inline QRect viewOf(const Accessible &root, const Accessible *node)
{
    QList<const Accessible *> path;
    if (!pathTo(root, node, path))
        return {};
    for (qsizetype index = path.size() - 2; index >= 1; --index) {
        if (path[index]->role == "panel")
            return path[index]->extents;
    }
    return path.size() > 2 ? path[1]->extents : QRect();
}

// The control of a role right below a field label (same left edge).
inline const Accessible *below(const Accessible &root, const Accessible &label, const QString &role)
{
    const Accessible *best = nullptr;
    for (const Accessible *node : shownOf(root, role)) {
        if (std::abs(node->extents.left() - label.extents.left()) <= 4 && node->extents.top() >= label.extents.bottom()
            && (!best || node->extents.top() < best->extents.top()))
            best = node;
    }
    return best;
}

using Finder = std::function<const Accessible *(const Accessible &)>;

// The spin box under a field label; with `above`, the first such label
// below the last title of that name.
inline Finder spinBoxUnder(const QString &labelName, const QString &above = {})
{
    return [=](const Accessible &tree) -> const Accessible * {
        int top = 0;
        if (!above.isNull()) {
            const auto titles = shownOf(tree, "label", above);
            if (titles.isEmpty())
                return nullptr;
            top = titles.last()->extents.bottom();
        }
        for (const Accessible *label : shownOf(tree, "label", labelName)) {
            if (label->extents.top() >= top)
                return below(tree, *label, "spin box");
        }
        return nullptr;
    };
}

// The first control of a role below the last title of that name: the
// highest, and of those the leftmost.
inline Finder firstUnderTitle(const QString &title, const QString &role)
{
    return [=](const Accessible &tree) -> const Accessible * {
        const auto titles = shownOf(tree, "label", title);
        if (titles.isEmpty())
            return nullptr;
        const Accessible *best = nullptr;
        for (const Accessible *node : shownOf(tree, role)) {
            const QRect place = node->extents;
            if (place.top() > titles.last()->extents.bottom()
                && (!best || place.top() < best->extents.top()
                    || (place.top() == best->extents.top() && place.left() < best->extents.left())))
                best = node;
        }
        return best;
    };
}

// The spin box on the screen at a place of the window.
inline Finder spinBoxAt(QPoint place)
{
    return [=](const Accessible &tree) -> const Accessible * {
        for (const Accessible *node : shownOf(tree, "spin box")) {
            if (node->extents.contains(place))
                return node;
        }
        return nullptr;
    };
}

// The fill's alpha: the spin box beside the colour field below "Fill".
inline const Accessible *fillAlpha(const Accessible &tree)
{
    const auto titles = shownOf(tree, "label", "Fill");
    const Accessible *field = titles.isEmpty() ? nullptr : below(tree, *titles.last(), "text");
    for (const Accessible *node : field ? shownOf(tree, "spin box") : QList<const Accessible *>{}) {
        if (node->extents.top() == field->extents.top() && node->extents.left() > field->extents.left())
            return node;
    }
    return nullptr;
}

class Inspector
{
public:
    Inspector(TestSupport::WholeProgram &program, TestSupport::AccessibilityBus &bus)
        : m_program(program)
        , m_bus(bus)
    {}

    Accessible tree()
    {
        Accessible read = m_bus.application();
        m_lastTree = read.dump();
        return read;
    }

    // The tree last read, for a failure message.
    const QString &lastTree() const { return m_lastTree; }

    void click(const QRect &where) const
    {
        m_program.xdotool({"mousemove", "--sync", QString::number(where.center().x()),
                           QString::number(where.center().y()), "click", "1"});
    }

    // The control that `find` names once it shows, brought into the
    // inspector's view: the sections named in `foldable` are folded first,
    // header by header, then the view scrolls. Each fold and each wheel
    // notch is waited for until the control moved. Nothing when it cannot
    // be seen in time.
    std::optional<Accessible> reveal(const Finder &find, const QStringList &foldable = {})
    {
        QStringList headers = foldable;
        const QDeadlineTimer revealed(Timeout);
        while (!revealed.hasExpired()) {
            const Accessible now = tree();
            const Accessible *target = find(now);
            if (!target) {
                QThread::msleep(100);
                continue;
            }
            const QRect view = viewOf(now, target);
            if (view.contains(target->extents))
                return *target;
            const QRect before = target->extents;
            // A section header is a title label across the section.
            const Accessible *header = nullptr;
            while (!header && !headers.isEmpty()) {
                for (const Accessible *label : shownOf(now, "label", headers.first())) {
                    if (label->extents.width() > 150 && view.contains(label->extents))
                        header = label;
                }
                headers.removeFirst();
            }
            if (header) {
                click(header->extents);
            } else if (!view.isEmpty()) {
                // A wheel notch toward it, with the pointer in the view's
                // left margin, off every control.
                const int wheel = target->extents.top() < view.top() ? 4 : 5;
                m_program.xdotool({"mousemove", "--sync", QString::number(view.left() + 4),
                                   QString::number(view.center().y()), "click", QString::number(wheel)});
            } else {
                QThread::msleep(100);
                continue;
            }
            if (!pollUntil(revealed, [&] {
                    const Accessible *moved = find(tree());
                    return !moved || moved->extents != before;
                }))
                return std::nullopt;
        }
        return std::nullopt;
    }

    // A sideways drag with the real pointer from `from`, in `steps` moves of
    // `dx` pixels. The drag is made of separate moves, as a hand makes it:
    // xdotool waits for each to arrive and paces them.
    void drag(QPoint from, int dx, int steps) const
    {
        QStringList arguments{"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()),
                              "mousedown", "1"};
        for (int step = 0; step < steps; ++step)
            arguments << "mousemove_relative" << "--sync" << "--" << QString::number(dx) << "0" << "sleep" << "0.03";
        arguments << "mouseup" << "1";
        m_program.xdotool(arguments);
    }

    // Waits until the file holds the value the spin box shows, read twice
    // in a row: the value a drag ended on, once the merged writes of its
    // moves have all arrived. `read` gives the file's value in the spin
    // box's units, not a number while it holds none.
    bool settled(const Finder &find, const std::function<double()> &read, double *shownValue = nullptr)
    {
        int agreed = 0;
        double shown = qQNaN();
        const bool held = pollUntil(QDeadlineTimer(Timeout), [&] {
            const std::optional<Accessible> box = reveal(find);
            shown = box && box->value.isValid() ? box->value.toDouble() : qQNaN();
            const double stored = read();
            agreed = !std::isnan(shown) && !std::isnan(stored) && std::lround(stored) == std::lround(shown)
                         ? agreed + 1
                         : 0;
            return agreed >= 2;
        });
        if (shownValue)
            *shownValue = shown;
        return held;
    }

private:
    TestSupport::WholeProgram &m_program;
    TestSupport::AccessibilityBus &m_bus;
    QString m_lastTree;
};

} // namespace InspectorScreen
