/*
 * Shares one set of immutable MaskedIcon objects among the widgets, so that a widget refers to a
 * common object and builds none of its own. These lines only declare: an object needs one
 * definition in a source file, and a missing one shows up when a use of it is linked. Code that
 * knows its icon at compile time names the object directly. Code that holds the name as text goes
 * through byName, whose result has to be tested for null before it is dereferenced.
 */
#pragma once

#include <utils/icon.h>

#include <QStringList>

// The fixed set of icons that native widgets draw from the library's masks.
namespace Utils::StandardIcons {

// The extern matters: a const object at namespace scope has internal linkage by default, so
// without it each including source file would declare an object of its own.
extern const MaskedIcon HOME;
// An icon and its _TOOLBAR form are two separate objects, and nothing here derives one from the
// other. Changing HOME leaves HOME_TOOLBAR as it was.
extern const MaskedIcon HOME_TOOLBAR;
extern const MaskedIcon EDIT_CLEAR;
extern const MaskedIcon EDIT_CLEAR_TOOLBAR;
extern const MaskedIcon LOCKED_TOOLBAR;
extern const MaskedIcon LOCKED;
extern const MaskedIcon UNLOCKED_TOOLBAR;
extern const MaskedIcon UNLOCKED;
extern const MaskedIcon PINNED;
extern const MaskedIcon PINNED_SMALL;
extern const MaskedIcon NEXT;
extern const MaskedIcon NEXT_TOOLBAR;
extern const MaskedIcon PREV;
extern const MaskedIcon PREV_TOOLBAR;
extern const MaskedIcon PROJECT;
extern const MaskedIcon ZOOM;
extern const MaskedIcon ZOOM_TOOLBAR;
// From here to FITTOVIEW_TOOLBAR the icons exist in the toolbar form alone. Dropping the suffix
// does not give a declared name, as it does for ZOOM_TOOLBAR.
extern const MaskedIcon ZOOMIN_TOOLBAR;
extern const MaskedIcon ZOOMOUT_TOOLBAR;
extern const MaskedIcon FITTOVIEW_TOOLBAR;
extern const MaskedIcon OK;
extern const MaskedIcon NOTLOADED;
extern const MaskedIcon BROKEN;
extern const MaskedIcon CRITICAL;
extern const MaskedIcon BOOKMARK;
extern const MaskedIcon BOOKMARK_TOOLBAR;
extern const MaskedIcon BOOKMARK_TEXTEDITOR;
extern const MaskedIcon SNAPSHOT;
extern const MaskedIcon SNAPSHOT_TOOLBAR;
extern const MaskedIcon NEWSEARCH_TOOLBAR;
extern const MaskedIcon SETTINGS;
extern const MaskedIcon SETTINGS_TOOLBAR;
extern const MaskedIcon NEWFILE;
extern const MaskedIcon OPENFILE;
extern const MaskedIcon OPENFILE_TOOLBAR;
extern const MaskedIcon SAVEFILE;
extern const MaskedIcon SAVEFILE_TOOLBAR;
extern const MaskedIcon EXPORTFILE_TOOLBAR;
extern const MaskedIcon MULTIEXPORTFILE_TOOLBAR;
extern const MaskedIcon DIR;
extern const MaskedIcon HELP;
extern const MaskedIcon UNKNOWN_FILE;
extern const MaskedIcon UNDO;
extern const MaskedIcon UNDO_TOOLBAR;
extern const MaskedIcon REDO;
extern const MaskedIcon REDO_TOOLBAR;
extern const MaskedIcon COPY;
extern const MaskedIcon COPY_TOOLBAR;
extern const MaskedIcon PASTE;
extern const MaskedIcon PASTE_TOOLBAR;
extern const MaskedIcon CUT;
extern const MaskedIcon CUT_TOOLBAR;
extern const MaskedIcon RESET;
extern const MaskedIcon RESET_TOOLBAR;
extern const MaskedIcon ARROW_UP;
extern const MaskedIcon ARROW_UP_TOOLBAR;
extern const MaskedIcon ARROW_DOWN;
extern const MaskedIcon ARROW_DOWN_TOOLBAR;
extern const MaskedIcon MINUS_TOOLBAR;
extern const MaskedIcon MINUS;
extern const MaskedIcon PLUS_TOOLBAR;
extern const MaskedIcon PLUS;
extern const MaskedIcon MAGNIFIER;
extern const MaskedIcon CLEAN;
extern const MaskedIcon CLEAN_TOOLBAR;
extern const MaskedIcon RELOAD;
extern const MaskedIcon RELOAD_TOOLBAR;
extern const MaskedIcon TOGGLE_LEFT_SIDEBAR;
extern const MaskedIcon TOGGLE_LEFT_SIDEBAR_TOOLBAR;
extern const MaskedIcon TOGGLE_RIGHT_SIDEBAR;
extern const MaskedIcon TOGGLE_RIGHT_SIDEBAR_TOOLBAR;
// There is no plain CLOSE, so a caller has to choose one of these three.
extern const MaskedIcon CLOSE_TOOLBAR;
extern const MaskedIcon CLOSE_FOREGROUND;
extern const MaskedIcon CLOSE_BACKGROUND;
extern const MaskedIcon SPLIT_HORIZONTAL;
extern const MaskedIcon SPLIT_HORIZONTAL_TOOLBAR;
extern const MaskedIcon SPLIT_VERTICAL;
extern const MaskedIcon SPLIT_VERTICAL_TOOLBAR;
extern const MaskedIcon CLOSE_SPLIT_TOP;
extern const MaskedIcon CLOSE_SPLIT_BOTTOM;
extern const MaskedIcon CLOSE_SPLIT_LEFT;
extern const MaskedIcon CLOSE_SPLIT_RIGHT;
extern const MaskedIcon FILTER;
extern const MaskedIcon LINK;
extern const MaskedIcon LINK_TOOLBAR;
extern const MaskedIcon SORT_ALPHABETICALLY_TOOLBAR;
extern const MaskedIcon TOGGLE_PROGRESSDETAILS_TOOLBAR;
extern const MaskedIcon ONLINE;
extern const MaskedIcon ONLINE_TOOLBAR;
extern const MaskedIcon DOWNLOAD;
extern const MaskedIcon WARNING;
extern const MaskedIcon WARNING_TOOLBAR;
extern const MaskedIcon CRITICAL_TOOLBAR;
extern const MaskedIcon ERROR_TASKBAR;
extern const MaskedIcon INFO;
extern const MaskedIcon INFO_TOOLBAR;
extern const MaskedIcon EXPAND_ALL_TOOLBAR;
// Here the word is a prefix. Code that sorts names by their form has to test for the ending
// "_TOOLBAR", since a search for "TOOLBAR" anywhere would match this one too.
extern const MaskedIcon TOOLBAR_EXTENSION;
// The size comes before the toolbar suffix, so RUN_SMALL plus "_TOOLBAR" gives the next name,
// while "RUN_TOOLBAR_SMALL" is not declared.
extern const MaskedIcon RUN_SMALL;
extern const MaskedIcon RUN_SMALL_TOOLBAR;
extern const MaskedIcon STOP_SMALL;
extern const MaskedIcon STOP_SMALL_TOOLBAR;
extern const MaskedIcon INTERRUPT_SMALL;
extern const MaskedIcon INTERRUPT_SMALL_TOOLBAR;
extern const MaskedIcon CONTINUE_SMALL;
extern const MaskedIcon CONTINUE_SMALL_TOOLBAR;
extern const MaskedIcon BOUNDING_RECT;
extern const MaskedIcon EYE_OPEN;
extern const MaskedIcon EYE_OPEN_TOOLBAR;
extern const MaskedIcon EYE_CLOSED_TOOLBAR;
extern const MaskedIcon REPLACE;
extern const MaskedIcon EXPAND;
extern const MaskedIcon EXPAND_TOOLBAR;
extern const MaskedIcon COLLAPSE;
extern const MaskedIcon CLOCK_BLACK;
extern const MaskedIcon COLLAPSE_TOOLBAR;
extern const MaskedIcon PAN_TOOLBAR;
extern const MaskedIcon EMPTY14;
extern const MaskedIcon EMPTY16;
extern const MaskedIcon OVERLAY_ADD;
extern const MaskedIcon OVERLAY_WARNING;
extern const MaskedIcon OVERLAY_ERROR;
extern const MaskedIcon RUN_FILE;
extern const MaskedIcon RUN_FILE_TOOLBAR;
extern const MaskedIcon RUN_SELECTED;
extern const MaskedIcon RUN_SELECTED_TOOLBAR;
extern const MaskedIcon CODEMODEL_ERROR;
extern const MaskedIcon CODEMODEL_WARNING;
extern const MaskedIcon CODEMODEL_DISABLED_ERROR;
extern const MaskedIcon CODEMODEL_DISABLED_WARNING;
extern const MaskedIcon CODEMODEL_FIXIT;
// No platform condition surrounds these two, so shared code can name them without an #ifdef, and a
// platform that uses them needs their definitions as well.
extern const MaskedIcon MACOS_TOUCHBAR_BOOKMARK;
extern const MaskedIcon MACOS_TOUCHBAR_CLEAR;

// The icon of that name (such as "HOME_TOOLBAR"), or null.
const MaskedIcon *byName(const QString &name);
// Every name, in definition order.
QStringList names();

} // namespace Utils::StandardIcons
