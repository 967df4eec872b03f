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

// State bit of the frames rendered for a transition.
inline constexpr int AnimatingMark = 0x40;
