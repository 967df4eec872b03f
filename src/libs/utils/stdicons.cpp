/*
 * Builds the shared icon constants and lets them be looked up by name. Each constant is a list of
 * layers, a mask image with its theme colour, plus a style. The entries array pairs names with
 * addresses; the hash for lookup is filled from it during static initialisation, and names() walks
 * it directly. A new icon therefore needs a definition, a line in entries and an extern
 * declaration seen before the definition, as a namespace-scope const is otherwise local to its
 * unit. Several icons share a mask file, so replacing an image can change more than one.
 */
#include "stdicons.h"

#include <QHash>

namespace Utils::StandardIcons {

namespace {

// Turns home.png into :/utils/images/home.png, a path in Qt's resource system. The name includes
// the extension and is taken as Latin-1; whether the resource exists is not checked here.
QString image(const char *name)
{
    return QStringLiteral(":/utils/images/") + QLatin1String(name);
}

} // namespace

// Defined in one unit, in this order, so that they are built in this order.
const MaskedIcon HOME({{image("home.png"), Theme::PanelTextColorDark}}, MaskedIcon::Tinted);
// Same mask as HOME with another colour and style. Many names with _TOOLBAR pair up with a plain
// one in this way, so a changed image shows in both.
const MaskedIcon HOME_TOOLBAR(
    {{image("home.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon EDIT_CLEAR(
    {{image("editclear.png"), Theme::PanelTextColorMid}},
    MaskedIcon::Tinted);
const MaskedIcon EDIT_CLEAR_TOOLBAR(
    {{image("editclear.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// For the lock icons the toolbar variant comes first. The order has no effect on lookup by name,
// but names() lists the icons in the order of entries, which follows these definitions.
const MaskedIcon LOCKED_TOOLBAR(
    {{image("locked.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon LOCKED({{image("locked.png"), Theme::PanelTextColorDark}}, MaskedIcon::Tinted);
const MaskedIcon UNLOCKED_TOOLBAR(
    {{image("unlocked.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon UNLOCKED({{image("unlocked.png"), Theme::PanelTextColorDark}}, MaskedIcon::Tinted);
const MaskedIcon PINNED({{image("pinned.png"), Theme::PanelTextColorDark}}, MaskedIcon::Tinted);
const MaskedIcon PINNED_SMALL(
    {{image("pinned_small.png"), Theme::PanelTextColorDark}},
    MaskedIcon::Tinted);
// Tinted and EdgeCutout are combined as flags. The toolbar variant below names ToolBarStyle
// instead and takes the navigation arrow colour, not the warning colour.
const MaskedIcon NEXT(
    {{image("next.png"), Theme::IconsWarningColor}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon NEXT_TOOLBAR(
    {{image("next.png"), Theme::IconsNavigationArrowsColor}},
    MaskedIcon::ToolBarStyle);
// Repeats the colours and styles of NEXT in both variants, so change the two pairs together to
// keep the arrows alike.
const MaskedIcon PREV(
    {{image("prev.png"), Theme::IconsWarningColor}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon PREV_TOOLBAR(
    {{image("prev.png"), Theme::IconsNavigationArrowsColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon PROJECT({{image("project.png"), Theme::PanelTextColorDark}}, MaskedIcon::Tinted);
const MaskedIcon ZOOM({{image("zoom.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon ZOOM_TOOLBAR(
    {{image("zoom.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// Two layers: the mask of ZOOM_TOOLBAR and an overlay in the same colour. ZOOMOUT_TOOLBAR and
// NEWSEARCH_TOOLBAR also put an overlay on zoom.png, so a new version of that image has to suit
// all three overlays.
const MaskedIcon ZOOMIN_TOOLBAR(
    {{image("zoom.png"), Theme::IconsBaseColor},
     {image("zoomin_overlay.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon ZOOMOUT_TOOLBAR(
    {{image("zoom.png"), Theme::IconsBaseColor},
     {image("zoomout_overlay.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon FITTOVIEW_TOOLBAR(
    {{image("fittoview.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// StatusLabel fills the background of its success kind with the same theme colour.
const MaskedIcon OK({{image("ok.png"), Theme::IconsRunColor}}, MaskedIcon::Tinted);
const MaskedIcon NOTLOADED({{image("notloaded.png"), Theme::IconsErrorColor}}, MaskedIcon::Tinted);
const MaskedIcon BROKEN({{image("broken.png"), Theme::IconsErrorColor}}, MaskedIcon::Tinted);
// The fill mask, in the normal background colour, is listed ahead of the sign in the error colour.
// WARNING and INFO are put together in the same way with the same fill, so all three signs have to
// line up with warningfill.png.
const MaskedIcon CRITICAL(
    {{image("warningfill.png"), Theme::BackgroundColorNormal},
     {image("error.png"), Theme::IconsErrorColor}},
    MaskedIcon::Tinted);
const MaskedIcon BOOKMARK({{image("bookmark.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon BOOKMARK_TOOLBAR(
    {{image("bookmark.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// Takes Bookmarks_TextMarkColor, so a theme can colour it apart from the other two bookmark
// variants.
const MaskedIcon BOOKMARK_TEXTEDITOR(
    {{image("bookmark.png"), Theme::Bookmarks_TextMarkColor}},
    MaskedIcon::Tinted);
const MaskedIcon SNAPSHOT({{image("snapshot.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon SNAPSHOT_TOOLBAR(
    {{image("snapshot.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// Reuses the zoom.png mask but gives its overlay the run colour, so this icon has two colours
// where ZOOMIN_TOOLBAR has one.
const MaskedIcon NEWSEARCH_TOOLBAR(
    {{image("zoom.png"), Theme::IconsBaseColor},
     {image("iconoverlay_add_small.png"), Theme::IconsRunColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon SETTINGS({{image("settings.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon SETTINGS_TOOLBAR(
    {{image("settings.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon NEWFILE({{image("filenew.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon OPENFILE({{image("fileopen.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon OPENFILE_TOOLBAR(
    {{image("fileopen.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon SAVEFILE({{image("filesave.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon SAVEFILE_TOOLBAR(
    {{image("filesave.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// This icon and the next exist in the toolbar style alone; asking byName() for EXPORTFILE gives
// null.
const MaskedIcon EXPORTFILE_TOOLBAR(
    {{image("fileexport.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon MULTIEXPORTFILE_TOOLBAR(
    {{image("filemultiexport.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// DIR, HELP and UNKNOWN_FILE use the toolbar style without saying so in their names, so the suffix
// is no sure guide to the style.
const MaskedIcon DIR({{image("dir.png"), Theme::IconsBaseColor}}, MaskedIcon::ToolBarStyle);
const MaskedIcon HELP({{image("help.png"), Theme::IconsBaseColor}}, MaskedIcon::ToolBarStyle);
const MaskedIcon UNKNOWN_FILE(
    {{image("unknownfile.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// Undo, redo, copy, paste, cut and reset share one scheme: the mid panel text colour when tinted,
// the base icon colour in the toolbar style.
const MaskedIcon UNDO({{image("undo.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon UNDO_TOOLBAR(
    {{image("undo.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon REDO({{image("redo.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon REDO_TOOLBAR(
    {{image("redo.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon COPY({{image("editcopy.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon COPY_TOOLBAR(
    {{image("editcopy.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon PASTE({{image("editpaste.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon PASTE_TOOLBAR(
    {{image("editpaste.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon CUT({{image("editcut.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon CUT_TOOLBAR(
    {{image("editcut.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon RESET({{image("reset.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon RESET_TOOLBAR(
    {{image("reset.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// Both variants here have the toolbar style and differ in colour alone: the base colour for this
// one, the navigation arrow colour for ARROW_UP_TOOLBAR. The down arrows do the same.
const MaskedIcon ARROW_UP(
    {{image("arrowup.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon ARROW_UP_TOOLBAR(
    {{image("arrowup.png"), Theme::IconsNavigationArrowsColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon ARROW_DOWN(
    {{image("arrowdown.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon ARROW_DOWN_TOOLBAR(
    {{image("arrowdown.png"), Theme::IconsNavigationArrowsColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon MINUS_TOOLBAR(
    {{image("minus.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// Uses PaletteText, as PLUS does, where neighbours such as MAGNIFIER use PanelTextColorMid.
const MaskedIcon MINUS({{image("minus.png"), Theme::PaletteText}}, MaskedIcon::Tinted);
const MaskedIcon PLUS_TOOLBAR(
    {{image("plus.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon PLUS({{image("plus.png"), Theme::PaletteText}}, MaskedIcon::Tinted);
const MaskedIcon MAGNIFIER(
    {{image("magnifier.png"), Theme::PanelTextColorMid}},
    MaskedIcon::Tinted);
const MaskedIcon CLEAN(
    {{image("clean_pane_small.png"), Theme::PanelTextColorMid}},
    MaskedIcon::Tinted);
const MaskedIcon CLEAN_TOOLBAR(
    {{image("clean_pane_small.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// The mask is called reload_gray.png, yet the colour asked for is a theme colour, as for the other
// icons.
const MaskedIcon RELOAD({{image("reload_gray.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon RELOAD_TOOLBAR(
    {{image("reload_gray.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// EdgeCutout is named for the tinted variant alone; the right sidebar follows the same pattern
// with its own mask.
const MaskedIcon TOGGLE_LEFT_SIDEBAR(
    {{image("leftsidebaricon.png"), Theme::PanelTextColorMid}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon TOGGLE_LEFT_SIDEBAR_TOOLBAR(
    {{image("leftsidebaricon.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon TOGGLE_RIGHT_SIDEBAR(
    {{image("rightsidebaricon.png"), Theme::PanelTextColorMid}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon TOGGLE_RIGHT_SIDEBAR_TOOLBAR(
    {{image("rightsidebaricon.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon CLOSE_TOOLBAR(
    {{image("close.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// This icon and CLOSE_BACKGROUND are one mask in the dark and the light panel text colour, so
// colour alone tells them apart. There is no plain CLOSE to look up.
const MaskedIcon CLOSE_FOREGROUND(
    {{image("close.png"), Theme::PanelTextColorDark}},
    MaskedIcon::Tinted);
const MaskedIcon CLOSE_BACKGROUND(
    {{image("close.png"), Theme::PanelTextColorLight}},
    MaskedIcon::Tinted);
// Both split directions have a tinted variant with EdgeCutout and a toolbar variant; restyle the
// two directions together to keep them alike.
const MaskedIcon SPLIT_HORIZONTAL(
    {{image("splitbutton_horizontal.png"), Theme::PanelTextColorMid}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon SPLIT_HORIZONTAL_TOOLBAR(
    {{image("splitbutton_horizontal.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon SPLIT_VERTICAL(
    {{image("splitbutton_vertical.png"), Theme::PanelTextColorMid}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon SPLIT_VERTICAL_TOOLBAR(
    {{image("splitbutton_vertical.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// There is one mask for each side instead of a rotated image, so a redesign touches four files.
const MaskedIcon CLOSE_SPLIT_TOP(
    {{image("splitbutton_closetop.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon CLOSE_SPLIT_BOTTOM(
    {{image("splitbutton_closebottom.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon CLOSE_SPLIT_LEFT(
    {{image("splitbutton_closeleft.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon CLOSE_SPLIT_RIGHT(
    {{image("splitbutton_closeright.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// The expand arrow is a second layer of the icon itself, in the same colour as the first.
const MaskedIcon FILTER(
    {{image("filtericon.png"), Theme::IconsBaseColor},
     {image("toolbuttonexpandarrow.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon LINK({{image("linkicon.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon LINK_TOOLBAR(
    {{image("linkicon.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon SORT_ALPHABETICALLY_TOOLBAR(
    {{image("sort_alphabetically.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon TOGGLE_PROGRESSDETAILS_TOOLBAR(
    {{image("toggleprogressdetails.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon ONLINE({{image("online.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon ONLINE_TOOLBAR(
    {{image("online.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// Has no toolbar variant, unlike ONLINE: byName() returns null for DOWNLOAD_TOOLBAR.
const MaskedIcon DOWNLOAD({{image("download.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
// Built like CRITICAL, but with its own sign in the warning colour. The toolbar variant below
// leaves out the fill layer and takes a separate toolbar colour, so a theme sets the two shades
// independently.
const MaskedIcon WARNING(
    {{image("warningfill.png"), Theme::BackgroundColorNormal},
     {image("warning.png"), Theme::IconsWarningColor}},
    MaskedIcon::Tinted);
const MaskedIcon WARNING_TOOLBAR(
    {{image("warning.png"), Theme::IconsWarningToolBarColor}},
    MaskedIcon::ToolBarStyle);
// The toolbar counterpart of CRITICAL, defined away from it: error.png alone, without the fill, in
// the toolbar error colour.
const MaskedIcon CRITICAL_TOOLBAR(
    {{image("error.png"), Theme::IconsErrorToolBarColor}},
    MaskedIcon::ToolBarStyle);
// Has a mask of its own, in the error colour that CRITICAL uses but with no fill layer.
const MaskedIcon ERROR_TASKBAR(
    {{image("compile_error_taskbar.png"), Theme::IconsErrorColor}},
    MaskedIcon::Tinted);
// StatusLabel builds its icon array from INFO, WARNING, CRITICAL, OK and BROKEN, so a change to
// one of these five also shows in the labels.
const MaskedIcon INFO(
    {{image("warningfill.png"), Theme::BackgroundColorNormal},
     {image("info.png"), Theme::IconsInfoColor}},
    MaskedIcon::Tinted);
const MaskedIcon INFO_TOOLBAR(
    {{image("info.png"), Theme::IconsInfoToolBarColor}},
    MaskedIcon::ToolBarStyle);
// The path is spelled out because image() would look under :/utils/images/, where expand.png is
// the mask of EXPAND. The one meant here lies under :/find/images/, so that resource has to be
// present for the icon to have a picture.
const MaskedIcon EXPAND_ALL_TOOLBAR(
    {{QStringLiteral(":/find/images/expand.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon TOOLBAR_EXTENSION(
    {{image("extension.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// Run, stop and interrupt each have two theme colours, one for the tinted icon and one with
// ToolBar in its name, so a theme can tune the toolbar shade without touching the other.
const MaskedIcon RUN_SMALL(
    {{image("run_small.png"), Theme::IconsRunColor}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon RUN_SMALL_TOOLBAR(
    {{image("run_small.png"), Theme::IconsRunToolBarColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon STOP_SMALL(
    {{image("stop_small.png"), Theme::IconsStopColor}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon STOP_SMALL_TOOLBAR(
    {{image("stop_small.png"), Theme::IconsStopToolBarColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon INTERRUPT_SMALL(
    {{image("interrupt_small.png"), Theme::IconsInterruptColor}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon INTERRUPT_SMALL_TOOLBAR(
    {{image("interrupt_small.png"), Theme::IconsInterruptToolBarColor}},
    MaskedIcon::ToolBarStyle);
// Two masks make up one symbol, the first in the interrupt colour and the second in the run
// colour. The toolbar variant keeps that order and swaps in the toolbar shades of both.
const MaskedIcon CONTINUE_SMALL(
    {{image("continue_1_small.png"), Theme::IconsInterruptColor},
     {image("continue_2_small.png"), Theme::IconsRunColor}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon CONTINUE_SMALL_TOOLBAR(
    {{image("continue_1_small.png"), Theme::IconsInterruptToolBarColor},
     {image("continue_2_small.png"), Theme::IconsRunToolBarColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon BOUNDING_RECT(
    {{image("boundingrect.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon EYE_OPEN({{image("eye_open.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon EYE_OPEN_TOOLBAR(
    {{image("eye_open.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// The closed eye exists in the toolbar style alone; its match in colour and style is
// EYE_OPEN_TOOLBAR, not EYE_OPEN.
const MaskedIcon EYE_CLOSED_TOOLBAR(
    {{image("eye_closed.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// Split into two masks because a layer carries one colour: the first part is in the panel text
// colour, the second in the info colour.
const MaskedIcon REPLACE(
    {{image("replace_a.png"), Theme::PanelTextColorMid},
     {image("replace_b.png"), Theme::IconsInfoColor}},
    MaskedIcon::Tinted);
const MaskedIcon EXPAND({{image("expand.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
const MaskedIcon EXPAND_TOOLBAR(
    {{image("expand.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon COLLAPSE({{image("collapse.png"), Theme::PanelTextColorMid}}, MaskedIcon::Tinted);
// Takes Token_Basic_Black instead of a text colour and stands between the two collapse icons;
// entries keeps it in the same place.
const MaskedIcon CLOCK_BLACK({{image("clock.png"), Theme::Token_Basic_Black}}, MaskedIcon::Tinted);
const MaskedIcon COLLAPSE_TOOLBAR(
    {{image("collapse.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon PAN_TOOLBAR({{image("pan.png"), Theme::IconsBaseColor}}, MaskedIcon::ToolBarStyle);
// None names no style, yet a layer is still a pair and has to give a colour. The next icon differs
// in its mask alone.
const MaskedIcon EMPTY14({{image("empty14.png"), Theme::BackgroundColorDark}}, MaskedIcon::None);
const MaskedIcon EMPTY16({{image("empty16.png"), Theme::BackgroundColorDark}}, MaskedIcon::None);
// The background mask is listed first and the sign second; the two files belong together, as their
// names show. The other two overlays follow the same pattern, each with its own background file.
const MaskedIcon OVERLAY_ADD(
    {{image("iconoverlay_add_background.png"), Theme::BackgroundColorNormal},
     {image("iconoverlay_add.png"), Theme::IconsRunColor}},
    MaskedIcon::Tinted);
const MaskedIcon OVERLAY_WARNING(
    {{image("iconoverlay_warning_background.png"), Theme::BackgroundColorNormal},
     {image("iconoverlay_warning.png"), Theme::IconsWarningColor}},
    MaskedIcon::Tinted);
const MaskedIcon OVERLAY_ERROR(
    {{image("iconoverlay_error_background.png"), Theme::BackgroundColorNormal},
     {image("iconoverlay_error.png"), Theme::IconsErrorColor}},
    MaskedIcon::Tinted);
// The first layer is the mask and colour of RUN_SMALL, so both icons show the same run sign; the
// second mask adds the file. The toolbar variant takes the toolbar run colour and the base icon
// colour instead.
const MaskedIcon RUN_FILE(
    {{image("run_small.png"), Theme::IconsRunColor},
     {image("run_file.png"), Theme::PanelTextColorMid}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon RUN_FILE_TOOLBAR(
    {{image("run_small.png"), Theme::IconsRunToolBarColor},
     {image("run_file.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
// Three layers: the run sign, the boxes and the tick marks. Boxes and marks are separate masks
// although they have the same colour here, so one can be recoloured without the other.
const MaskedIcon RUN_SELECTED(
    {{image("run_small.png"), Theme::IconsRunColor},
     {image("runselected_boxes.png"), Theme::PanelTextColorMid},
     {image("runselected_tickmarks.png"), Theme::PanelTextColorMid}},
    MaskedIcon::Tinted | MaskedIcon::EdgeCutout);
const MaskedIcon RUN_SELECTED_TOOLBAR(
    {{image("run_small.png"), Theme::IconsRunToolBarColor},
     {image("runselected_boxes.png"), Theme::IconsBaseColor},
     {image("runselected_tickmarks.png"), Theme::IconsBaseColor}},
    MaskedIcon::ToolBarStyle);
const MaskedIcon CODEMODEL_ERROR(
    {{image("codemodelerror.png"), Theme::IconsErrorColor}},
    MaskedIcon::Tinted);
const MaskedIcon CODEMODEL_WARNING(
    {{image("codemodelwarning.png"), Theme::IconsWarningColor}},
    MaskedIcon::Tinted);
// The disabled pair reuses the masks of CODEMODEL_ERROR and CODEMODEL_WARNING in one common
// colour, so the shape is what still tells error from warning.
const MaskedIcon CODEMODEL_DISABLED_ERROR(
    {{image("codemodelerror.png"), Theme::IconsDisabledColor}},
    MaskedIcon::Tinted);
const MaskedIcon CODEMODEL_DISABLED_WARNING(
    {{image("codemodelwarning.png"), Theme::IconsDisabledColor}},
    MaskedIcon::Tinted);
// The two masks let the cap take the panel text colour while the bulb takes the warning colour.
const MaskedIcon CODEMODEL_FIXIT(
    {{image("lightbulbcap.png"), Theme::PanelTextColorMid},
     {image("lightbulb.png"), Theme::IconsWarningColor}},
    MaskedIcon::Tinted);
const MaskedIcon MACOS_TOUCHBAR_BOOKMARK(
    {{image("macos_touchbar_bookmark.png"), Theme::BackgroundColorDark}},
    MaskedIcon::None);
const MaskedIcon MACOS_TOUCHBAR_CLEAR(
    {{image("macos_touchbar_clear.png"), Theme::BackgroundColorDark}},
    MaskedIcon::None);

namespace {

// Pairs a lookup name with the address of an icon. Addresses of namespace-scope objects are
// constant expressions, so an array of these is ready before dynamic initialisation starts.
struct Entry
{
    const char *name;
    const MaskedIcon *icon;
};

// Each line must spell the string and the constant alike; the compiler checks the constant but not
// the string. An icon left out here still works through its constant but is unknown to byName()
// and names(). A name entered twice would appear twice in names(), while the hash would keep the
// later icon.
const Entry entries[] = {
    {"HOME", &HOME},
    {"HOME_TOOLBAR", &HOME_TOOLBAR},
    {"EDIT_CLEAR", &EDIT_CLEAR},
    {"EDIT_CLEAR_TOOLBAR", &EDIT_CLEAR_TOOLBAR},
    {"LOCKED_TOOLBAR", &LOCKED_TOOLBAR},
    {"LOCKED", &LOCKED},
    {"UNLOCKED_TOOLBAR", &UNLOCKED_TOOLBAR},
    {"UNLOCKED", &UNLOCKED},
    {"PINNED", &PINNED},
    {"PINNED_SMALL", &PINNED_SMALL},
    {"NEXT", &NEXT},
    {"NEXT_TOOLBAR", &NEXT_TOOLBAR},
    {"PREV", &PREV},
    {"PREV_TOOLBAR", &PREV_TOOLBAR},
    {"PROJECT", &PROJECT},
    {"ZOOM", &ZOOM},
    {"ZOOM_TOOLBAR", &ZOOM_TOOLBAR},
    {"ZOOMIN_TOOLBAR", &ZOOMIN_TOOLBAR},
    {"ZOOMOUT_TOOLBAR", &ZOOMOUT_TOOLBAR},
    {"FITTOVIEW_TOOLBAR", &FITTOVIEW_TOOLBAR},
    {"OK", &OK},
    {"NOTLOADED", &NOTLOADED},
    {"BROKEN", &BROKEN},
    {"CRITICAL", &CRITICAL},
    {"BOOKMARK", &BOOKMARK},
    {"BOOKMARK_TOOLBAR", &BOOKMARK_TOOLBAR},
    {"BOOKMARK_TEXTEDITOR", &BOOKMARK_TEXTEDITOR},
    {"SNAPSHOT", &SNAPSHOT},
    {"SNAPSHOT_TOOLBAR", &SNAPSHOT_TOOLBAR},
    {"NEWSEARCH_TOOLBAR", &NEWSEARCH_TOOLBAR},
    {"SETTINGS", &SETTINGS},
    {"SETTINGS_TOOLBAR", &SETTINGS_TOOLBAR},
    {"NEWFILE", &NEWFILE},
    {"OPENFILE", &OPENFILE},
    {"OPENFILE_TOOLBAR", &OPENFILE_TOOLBAR},
    {"SAVEFILE", &SAVEFILE},
    {"SAVEFILE_TOOLBAR", &SAVEFILE_TOOLBAR},
    {"EXPORTFILE_TOOLBAR", &EXPORTFILE_TOOLBAR},
    {"MULTIEXPORTFILE_TOOLBAR", &MULTIEXPORTFILE_TOOLBAR},
    {"DIR", &DIR},
    {"HELP", &HELP},
    {"UNKNOWN_FILE", &UNKNOWN_FILE},
    {"UNDO", &UNDO},
    {"UNDO_TOOLBAR", &UNDO_TOOLBAR},
    {"REDO", &REDO},
    {"REDO_TOOLBAR", &REDO_TOOLBAR},
    {"COPY", &COPY},
    {"COPY_TOOLBAR", &COPY_TOOLBAR},
    {"PASTE", &PASTE},
    {"PASTE_TOOLBAR", &PASTE_TOOLBAR},
    {"CUT", &CUT},
    {"CUT_TOOLBAR", &CUT_TOOLBAR},
    {"RESET", &RESET},
    {"RESET_TOOLBAR", &RESET_TOOLBAR},
    {"ARROW_UP", &ARROW_UP},
    {"ARROW_UP_TOOLBAR", &ARROW_UP_TOOLBAR},
    {"ARROW_DOWN", &ARROW_DOWN},
    {"ARROW_DOWN_TOOLBAR", &ARROW_DOWN_TOOLBAR},
    {"MINUS_TOOLBAR", &MINUS_TOOLBAR},
    {"MINUS", &MINUS},
    {"PLUS_TOOLBAR", &PLUS_TOOLBAR},
    {"PLUS", &PLUS},
    {"MAGNIFIER", &MAGNIFIER},
    {"CLEAN", &CLEAN},
    {"CLEAN_TOOLBAR", &CLEAN_TOOLBAR},
    {"RELOAD", &RELOAD},
    {"RELOAD_TOOLBAR", &RELOAD_TOOLBAR},
    {"TOGGLE_LEFT_SIDEBAR", &TOGGLE_LEFT_SIDEBAR},
    {"TOGGLE_LEFT_SIDEBAR_TOOLBAR", &TOGGLE_LEFT_SIDEBAR_TOOLBAR},
    {"TOGGLE_RIGHT_SIDEBAR", &TOGGLE_RIGHT_SIDEBAR},
    {"TOGGLE_RIGHT_SIDEBAR_TOOLBAR", &TOGGLE_RIGHT_SIDEBAR_TOOLBAR},
    {"CLOSE_TOOLBAR", &CLOSE_TOOLBAR},
    {"CLOSE_FOREGROUND", &CLOSE_FOREGROUND},
    {"CLOSE_BACKGROUND", &CLOSE_BACKGROUND},
    {"SPLIT_HORIZONTAL", &SPLIT_HORIZONTAL},
    {"SPLIT_HORIZONTAL_TOOLBAR", &SPLIT_HORIZONTAL_TOOLBAR},
    {"SPLIT_VERTICAL", &SPLIT_VERTICAL},
    {"SPLIT_VERTICAL_TOOLBAR", &SPLIT_VERTICAL_TOOLBAR},
    {"CLOSE_SPLIT_TOP", &CLOSE_SPLIT_TOP},
    {"CLOSE_SPLIT_BOTTOM", &CLOSE_SPLIT_BOTTOM},
    {"CLOSE_SPLIT_LEFT", &CLOSE_SPLIT_LEFT},
    {"CLOSE_SPLIT_RIGHT", &CLOSE_SPLIT_RIGHT},
    {"FILTER", &FILTER},
    {"LINK", &LINK},
    {"LINK_TOOLBAR", &LINK_TOOLBAR},
    {"SORT_ALPHABETICALLY_TOOLBAR", &SORT_ALPHABETICALLY_TOOLBAR},
    {"TOGGLE_PROGRESSDETAILS_TOOLBAR", &TOGGLE_PROGRESSDETAILS_TOOLBAR},
    {"ONLINE", &ONLINE},
    {"ONLINE_TOOLBAR", &ONLINE_TOOLBAR},
    {"DOWNLOAD", &DOWNLOAD},
    {"WARNING", &WARNING},
    {"WARNING_TOOLBAR", &WARNING_TOOLBAR},
    {"CRITICAL_TOOLBAR", &CRITICAL_TOOLBAR},
    {"ERROR_TASKBAR", &ERROR_TASKBAR},
    {"INFO", &INFO},
    {"INFO_TOOLBAR", &INFO_TOOLBAR},
    {"EXPAND_ALL_TOOLBAR", &EXPAND_ALL_TOOLBAR},
    {"TOOLBAR_EXTENSION", &TOOLBAR_EXTENSION},
    {"RUN_SMALL", &RUN_SMALL},
    {"RUN_SMALL_TOOLBAR", &RUN_SMALL_TOOLBAR},
    {"STOP_SMALL", &STOP_SMALL},
    {"STOP_SMALL_TOOLBAR", &STOP_SMALL_TOOLBAR},
    {"INTERRUPT_SMALL", &INTERRUPT_SMALL},
    {"INTERRUPT_SMALL_TOOLBAR", &INTERRUPT_SMALL_TOOLBAR},
    {"CONTINUE_SMALL", &CONTINUE_SMALL},
    {"CONTINUE_SMALL_TOOLBAR", &CONTINUE_SMALL_TOOLBAR},
    {"BOUNDING_RECT", &BOUNDING_RECT},
    {"EYE_OPEN", &EYE_OPEN},
    {"EYE_OPEN_TOOLBAR", &EYE_OPEN_TOOLBAR},
    {"EYE_CLOSED_TOOLBAR", &EYE_CLOSED_TOOLBAR},
    {"REPLACE", &REPLACE},
    {"EXPAND", &EXPAND},
    {"EXPAND_TOOLBAR", &EXPAND_TOOLBAR},
    {"COLLAPSE", &COLLAPSE},
    {"CLOCK_BLACK", &CLOCK_BLACK},
    {"COLLAPSE_TOOLBAR", &COLLAPSE_TOOLBAR},
    {"PAN_TOOLBAR", &PAN_TOOLBAR},
    {"EMPTY14", &EMPTY14},
    {"EMPTY16", &EMPTY16},
    {"OVERLAY_ADD", &OVERLAY_ADD},
    {"OVERLAY_WARNING", &OVERLAY_WARNING},
    {"OVERLAY_ERROR", &OVERLAY_ERROR},
    {"RUN_FILE", &RUN_FILE},
    {"RUN_FILE_TOOLBAR", &RUN_FILE_TOOLBAR},
    {"RUN_SELECTED", &RUN_SELECTED},
    {"RUN_SELECTED_TOOLBAR", &RUN_SELECTED_TOOLBAR},
    {"CODEMODEL_ERROR", &CODEMODEL_ERROR},
    {"CODEMODEL_WARNING", &CODEMODEL_WARNING},
    {"CODEMODEL_DISABLED_ERROR", &CODEMODEL_DISABLED_ERROR},
    {"CODEMODEL_DISABLED_WARNING", &CODEMODEL_DISABLED_WARNING},
    {"CODEMODEL_FIXIT", &CODEMODEL_FIXIT},
    {"MACOS_TOUCHBAR_BOOKMARK", &MACOS_TOUCHBAR_BOOKMARK},
    {"MACOS_TOUCHBAR_CLEAR", &MACOS_TOUCHBAR_CLEAR},
};

// Filled once, by a lambda run on the spot during static initialisation. It holds pointers to the
// constants above, not copies of them. Static initialisers in other units may run earlier, so they
// must not rely on the lookup.
const QHash<QString, const MaskedIcon *> table = [] {
    QHash<QString, const MaskedIcon *> result;
    for (const Entry &entry : entries)
        result.insert(QLatin1String(entry.name), entry.icon);
    return result;
}();

} // namespace

// The match is exact and case-sensitive: "HOME" gives the address of HOME, while "home" or an
// unknown name gives a null pointer, which the caller has to check for. The icon stays owned by
// this unit and must not be deleted.
const MaskedIcon *byName(const QString &name)
{
    return table.value(name);
}

// Walks entries and not the hash, whose order is not fixed, so the list starts with HOME and ends
// with MACOS_TOUCHBAR_CLEAR each time. The list is built anew on each call.
QStringList names()
{
    QStringList result;
    for (const Entry &entry : entries)
        result.append(QLatin1String(entry.name));
    return result;
}

} // namespace Utils::StandardIcons
