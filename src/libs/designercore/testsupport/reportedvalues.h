#pragma once

// What the render processes last reported of the layers' values, as the
// project's cache keeps them for the canvas and the inspector, set beside
// what the project file holds: every number, flag, text, colour and
// enumerator the file gives an object, a binding read down its chain to the
// value at its end. Read with sqlite3 while the program runs, so that a
// whole-program test can wait until the two agree and show where they do not.

#include <designercore/model/propertyvalue.h>
#include <systemstorage/builtinids.h>
#include <testsupport/wholeprogram.h>

namespace DesignerCoreTest {

// A line for each value the two files disagree on: the object, the
// declaration, the value the file gives and the reported one; empty when
// they agree. A value the file gives, or gives at the end of a binding's
// chain, is reported as it is. One of the `unset` declarations that it
// leaves unset, or binds to one left unset, is reported as `reference`, an
// object of the same type with no values of its own, reports it (a number
// or a colour); a number it does not report is 0. Without the reference in
// the cache only the values the file gives are compared. An item reports
// itself hidden when a layer it lies in is, whatever its own value: Qt's
// visible is the one the item is drawn with.
inline QString reportedValuesApartFromTheFile(const QString &projectFile,
                                              const QString &cacheFile,
                                              qint64 reference = 0,
                                              const QList<int> &unset = {})
{
    QStringList declarations;
    for (const int declaration : unset)
        declarations << QString::number(declaration);
    // A binding's value is the id of the property it is bound to. Numbers
    // and flags are compared as numbers; texts, colours and enumerators as
    // the files keep them, alike in both. A colour's bytes begin with its
    // spec, and one the render side holds in another spec is not compared.
    // The last line tells that the files were read: a read the program's own
    // writes kept out shows as a difference, and the caller reads again.
    const QString read = TestSupport::sqliteQuery(
        projectFile,
        QStringLiteral(
            "PRAGMA busy_timeout = 10000; "
            "ATTACH '%1' AS cache; "
            "WITH RECURSIVE chain(start, id, kind, value, depth) AS ("
            "  SELECT p.id, p.id, p.kind, p.value, 0 FROM main.properties p JOIN main.objects o ON o.id = p.node_id"
            "  UNION ALL"
            "  SELECT chain.start, p.id, p.kind, p.value, chain.depth + 1 FROM chain"
            "  JOIN main.properties p ON p.id = chain.value WHERE chain.kind = %6 AND chain.depth < 200), "
            "given(property, kind, value) AS (SELECT start, kind, value FROM chain WHERE kind <> %6), "
            "defaults(declaration, value) AS (SELECT property_id & 4294967295, value FROM cache.instance_properties"
            "  WHERE property_id >> 32 = %3), "
            "unset(property, value) AS (SELECT reported.property_id, IFNULL(defaults.value, 0)"
            "  FROM cache.instance_properties reported"
            "  JOIN main.objects o ON o.id = reported.property_id >> 32 AND o.id <> %3"
            "    AND o.type_id = (SELECT type_id FROM main.objects WHERE id = %3)"
            "  LEFT JOIN defaults ON defaults.declaration = reported.property_id & 4294967295"
            "  WHERE typeof(reported.value) IN ('integer', 'real', 'blob') AND EXISTS (SELECT 1 FROM defaults)"
            "    AND (reported.property_id & 4294967295) IN (%4)"
            "    AND reported.property_id NOT IN (SELECT property FROM given)), "
            "expected(property, kind, value, exact) AS (SELECT property, kind, value, kind IN (%7) FROM given"
            "  WHERE kind IN (%5, %7) UNION ALL SELECT property, 0, value, typeof(value) = 'blob' FROM unset), "
            "hidden(node) AS (SELECT property >> 32 FROM expected WHERE (property & 4294967295) = %2 AND value = 0"
            "  UNION SELECT nodes.id FROM nodes JOIN hidden ON nodes.parent_id >> 32 = hidden.node), "
            "drawn(property, kind, value, exact) AS (SELECT property, kind, CASE WHEN (property & 4294967295) = %2"
            "  AND (property >> 32) IN hidden THEN 0 ELSE value END, exact FROM expected) "
            "SELECT (drawn.property >> 32) || ' ' || (drawn.property & 4294967295) || ' file ' || quote(drawn.value)"
            "  || ' reported ' || IFNULL(quote(reported.value), 'nothing')"
            "  FROM drawn LEFT JOIN cache.instance_properties reported ON reported.property_id = drawn.property"
            "  WHERE reported.value IS NULL OR (drawn.exact AND reported.value IS NOT drawn.value"
            "    AND NOT (drawn.kind = %8 AND substr(reported.value, 1, 4) IS NOT substr(drawn.value, 1, 4)))"
            "  OR (NOT drawn.exact AND (typeof(reported.value) NOT IN ('integer', 'real')"
            "      OR abs(reported.value - drawn.value) > 1e-6))"
            "  ORDER BY drawn.property; "
            "SELECT 'read';")
            .arg(cacheFile,
                 QString::number(int(BuiltinIds::Property::Item::visible)),
                 QString::number(reference),
                 declarations.join(QLatin1Char(',')),
                 QStringLiteral("%1,%2,%3")
                     .arg(int(DesignerCore::PropertyKind::Integer))
                     .arg(int(DesignerCore::PropertyKind::Number))
                     .arg(int(DesignerCore::PropertyKind::Flag)),
                 QString::number(int(DesignerCore::PropertyKind::Binding)),
                 QStringLiteral("%1,%2,%3")
                     .arg(int(DesignerCore::PropertyKind::Text))
                     .arg(int(DesignerCore::PropertyKind::Color))
                     .arg(int(DesignerCore::PropertyKind::Enumerator)),
                 QString::number(int(DesignerCore::PropertyKind::Color))));
    QStringList lines = read.split(QLatin1Char('\n'));
    if (lines.size() < 2 || lines.takeLast() != QLatin1String("read"))
        return QStringLiteral("the files could not be read: ") + read;
    lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

} // namespace DesignerCoreTest
