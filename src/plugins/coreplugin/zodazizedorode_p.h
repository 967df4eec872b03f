#pragma once

#include "zodazizedorode.h"

#include <utils/transitionanimator.h>

#include <QIcon>
#include <QPixmap>

// The button transitions are the utility library's image blends, driven by
// its transition animator.
using ButtonTransition = Utils::BlendTransition;

class ZodazizedOrodePrivate
{
public:
    ZodazizedOrodePrivate();

    QIcon extensionIcon;
    QPixmap closeButtonPixmap;
    Utils::TransitionAnimator animator;
};

// Whether a marker set with setProperty (never a declared property) holds
// true. QObject::property first searches every declared property of the
// class chain, and the style asks for markers on each ancestor of each widget
// it measures or draws, thousands of times before the first frame.
inline bool markerSet(const QObject *object, const char *name)
{
    return object && object->dynamicPropertyNames().contains(name) && object->property(name).toBool();
}

// State bit of the frames rendered for a transition.
inline constexpr int AnimatingMark = 0x40;
