#pragma once

// What the showcases that tools/screenshot runs share: a QML file shown in
// a real window, and its picture saved at its size and enlarged.

#include "designtheme.h"

#include <QImage>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QTest>
#include <QUrl>

#include <cstdio>

namespace TestSupport {

// Makes the design theme of the themes folder current, shows the QML file
// in the view at the screen's corner and waits until the window is exposed
// and the file's fonts have loaded (its root's fontsReady); false, with the
// reason on standard error, when not.
inline bool showShowcase(QQuickView &view, const QString &qmlFile, const QString &themesDirectory)
{
    useDesignTheme(themesDirectory);
    view.setSource(QUrl::fromLocalFile(qmlFile));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError &error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return false;
    }
    view.setPosition(0, 0);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    QObject *root = view.rootObject();
    if (!QTest::qWaitFor([root] { return root->property("fontsReady").toBool(); }, 10000)) {
        std::fprintf(stderr, "the fonts did not load\n");
        return false;
    }
    return true;
}

// Saves the picture as `output` and, three times enlarged, beside it with
// "-x3" before the suffix; the enlarged file's name, empty when the
// picture could not be saved.
inline QString saveShowcasePicture(const QImage &image, const QString &output)
{
    if (!image.save(output))
        return {};
    QString large = output;
    large.insert(large.lastIndexOf('.'), QStringLiteral("-x3"));
    image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(large);
    return large;
}

} // namespace TestSupport
