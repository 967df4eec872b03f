/*
 * Fixes the strings that ids are built from, as in Utils::Id(Constants::C_GLOBAL), and a few
 * settings strings. Ids are looked up by equality, so a changed string no longer finds what was
 * registered or saved under the old one. Contexts start with C_, most menus with M_ and groups
 * with G_, while the default commands have no prefix. As inline constexpr arrays they can be
 * included in many sources without clashing definitions.
 */
#pragma once

// Identifiers of the application frame: contexts, containers, groups and the
// default commands other plugins attach their actions to.
namespace Core::Constants {

// Contexts
inline constexpr char C_GLOBAL[] = "Global Context";
// Marks a border in a context list: CommandPrivate::setCurrentContext() stops at it, so ids listed
// after it pick no action. With {A, C_GLOBAL_CUTOFF, C_GLOBAL}, an action registered just for
// C_GLOBAL is not reached.
inline constexpr char C_GLOBAL_CUTOFF[] = "Global Cutoff";

// Menu bar, menus and the touch bar
inline constexpr char MENU_BAR[] = "Core.MenuBar";
inline constexpr char M_FILE[] = "Core.Menu.File";
inline constexpr char M_EDIT[] = "Core.Menu.Edit";
inline constexpr char M_VIEW[] = "Core.Menu.View";
// The id of a menu; G_VIEW_VIEWS is a group and a different string.
inline constexpr char M_VIEW_VIEWS[] = "Core.Menu.View.Views";
inline constexpr char M_TOOLS[] = "Core.Menu.Tools";
inline constexpr char M_WINDOW[] = "Core.Menu.Window";
inline constexpr char M_HELP[] = "Core.Menu.Help";
inline constexpr char M_HELP_CRASHREPORTING[] = "Core.Menu.Help.CrashReporting";
inline constexpr char TOUCH_BAR[] = "Core.TouchBar";

// Groups every container starts with
inline constexpr char G_DEFAULT_ONE[] = "Core.Group.Default.One";
// The same default ids recur in each container, so a group is told apart by container and group
// together, the pair CommandBuilder::addToContainer() takes.
inline constexpr char G_DEFAULT_TWO[] = "Core.Group.Default.Two";
inline constexpr char G_DEFAULT_THREE[] = "Core.Group.Default.Three";

// Menu bar groups
inline constexpr char G_FILE[] = "Core.Group.File";
// A group in the menu bar, not the menu itself, which is M_EDIT. M_VIEW has no matching group in
// this list.
inline constexpr char G_EDIT[] = "Core.Group.Edit";
inline constexpr char G_TOOLS[] = "Core.Group.Tools";
inline constexpr char G_WINDOW[] = "Core.Group.Window";
inline constexpr char G_HELP[] = "Core.Group.Help";

// File menu groups
inline constexpr char G_FILE_OTHER[] = "Core.Group.File.Other";

// Edit menu groups
inline constexpr char G_EDIT_UNDOREDO[] = "Core.Group.Edit.UndoRedo";
inline constexpr char G_EDIT_COPYPASTE[] = "Core.Group.Edit.CopyPaste";
inline constexpr char G_EDIT_SELECTALL[] = "Core.Group.Edit.SelectAll";
inline constexpr char G_EDIT_ADVANCED[] = "Core.Group.Edit.Advanced";
inline constexpr char G_EDIT_FIND[] = "Core.Group.Edit.Find";
inline constexpr char G_EDIT_OTHER[] = "Core.Group.Edit.Other";
inline constexpr char G_EDIT_PREFERENCES[] = "Core.Group.Edit.Preferences";

// View menu groups
inline constexpr char G_VIEW_VIEWS[] = "Core.Group.View.Views";

// Window menu groups
inline constexpr char G_WINDOW_SIZE[] = "Core.Group.Window.Size";
inline constexpr char G_WINDOW_SPLIT[] = "Core.Group.Window.Split";
inline constexpr char G_WINDOW_NAVIGATE[] = "Core.Group.Window.Navigate";
inline constexpr char G_WINDOW_LIST[] = "Core.Group.Window.List";
inline constexpr char G_WINDOW_OTHER[] = "Core.Group.Window.Other";

// Help menu groups ("Supprt" is the stored id and stays as it is)
inline constexpr char G_HELP_HELP[] = "Core.Group.Help.Help";
inline constexpr char G_HELP_SUPPORT[] = "Core.Group.Help.Supprt";
inline constexpr char G_HELP_ABOUT[] = "Core.Group.Help.About";
inline constexpr char G_HELP_UPDATES[] = "Core.Group.Help.Updates";
inline constexpr char G_HELP_CRASHREPORTING[] = "Core.Group.Help.CrashReporting";

// Touch bar groups
inline constexpr char G_TOUCHBAR_HELP[] = "Core.Group.TouchBar.Help";
inline constexpr char G_TOUCHBAR_NAVIGATION[] = "Core.Group.TouchBar.Navigation";
inline constexpr char G_TOUCHBAR_EDITOR[] = "Core.Group.TouchBar.Editor";
inline constexpr char G_TOUCHBAR_OTHER[] = "Core.Group.TouchBar.Other";

// Default commands
inline constexpr char EXIT[] = "Core.Exit";
// Saved shortcuts are read back by id when a command is created, so changing one of these strings
// cuts it off from the user's saved keys.
inline constexpr char UNDO[] = "Core.Undo";
inline constexpr char REDO[] = "Core.Redo";
inline constexpr char CUT[] = "Core.Cut";
inline constexpr char COPY[] = "Core.Copy";
inline constexpr char PASTE[] = "Core.Paste";
// The underscore keeps the name apart from the DELETE macro of the Windows headers.
inline constexpr char DELETE_[] = "Core.Delete";
inline constexpr char SELECTALL[] = "Core.SelectAll";
inline constexpr char GOTO[] = "Core.Goto";
inline constexpr char ZOOM_IN[] = "Core.ZoomIn";
inline constexpr char ZOOM_OUT[] = "Core.ZoomOut";
inline constexpr char ZOOM_RESET[] = "Core.ZoomReset";
inline constexpr char TOGGLE_FULLSCREEN[] = "Core.ToggleFullScreen";
inline constexpr char ABOUT[] = "Core.About";
inline constexpr char HELP_SEP_ABOUT[] = "Core.Help.Sep.About";
inline constexpr char CLEAN_CRASH_REPORTS[] = "ZizIdozivez.CrashReporter.CleanReports";
inline constexpr char GOTO_CRASH_REPORTS[] = "ZizIdozivez.CrashReporter.GoToReports";
inline constexpr char CRASH_TEST[] = "ZizIdozivez.CrashTest";
// The id of a command; the setting has a key of its own, SETTINGS_CRASH_TEST_PUPPET.
inline constexpr char CRASH_TEST_PUPPET[] = "ZizIdozivez.CrashTest.Puppet";
inline constexpr char SEND_TEST_ERROR[] = "ZizIdozivez.CrashReporter.SendTestError";

// Window list entries: "Core.Window." and the window's 1-based position
inline constexpr char WINDOW_PREFIX[] = "Core.Window.";

// Settings
inline constexpr char SETTINGS_THEME[] = "Core/MavrenTheme";
inline constexpr char DEFAULT_THEME[] = "design";
// Settings keys have a slash between their parts where the ids use dots.
inline constexpr char SETTINGS_CRASH_TEST_PUPPET[] = "ZizIdozivez/CrashTestPuppet";

} // namespace Core::Constants
