/*
 * Keeps one function pointer, which each call of the setter replaces, and asks it anew for every
 * dialog parent.
 */
#include "dialogparent.h"

namespace Utils {

namespace {
DialogParentGetter g_dialogParentGetter = nullptr;
} // namespace

void setDialogParentGetter(DialogParentGetter getter)
{
    g_dialogParentGetter = getter;
}

QWidget *dialogParent()
{
    return g_dialogParentGetter ? g_dialogParentGetter() : nullptr;
}

} // namespace Utils
