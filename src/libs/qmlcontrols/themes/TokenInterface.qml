pragma Singleton

import QtQuick
import ZizIdozivezTheme as FromCPP

// The semantic colours of the interface, each read from the theme by role.
QtObject {
    id: root

    component Semantics: QtObject {
        property color base_black: FromCPP.Theme.color(FromCPP.Theme.Token_Basic_Black)
        property color base_white: FromCPP.Theme.color(FromCPP.Theme.Token_Basic_White)
        property color base_inverted: FromCPP.Theme.color(FromCPP.Theme.Token_Basic_Inverted)
        property color primary_default: FromCPP.Theme.color(FromCPP.Theme.Token_Accent_Default)
        property color primary_muted: FromCPP.Theme.color(FromCPP.Theme.Token_Accent_Muted)
        property color primary_subtle: FromCPP.Theme.color(FromCPP.Theme.Token_Accent_Subtle)
        property color background_default: FromCPP.Theme.color(FromCPP.Theme.Token_Background_Default)
        property color background_muted: FromCPP.Theme.color(FromCPP.Theme.Token_Background_Muted)
        property color background_subtle: FromCPP.Theme.color(FromCPP.Theme.Token_Background_Subtle)
        property color foreground_default: FromCPP.Theme.color(FromCPP.Theme.Token_Foreground_Default)
        property color foreground_muted: FromCPP.Theme.color(FromCPP.Theme.Token_Foreground_Muted)
        property color foreground_subtle: FromCPP.Theme.color(FromCPP.Theme.Token_Foreground_Subtle)
        property color foreground_elevated_default: FromCPP.Theme.color(FromCPP.Theme.Token_Foreground_Elevated_Default)
        property color foreground_elevated_muted: FromCPP.Theme.color(FromCPP.Theme.Token_Foreground_Elevated_Muted)
        property color foreground_elevated_subtle: FromCPP.Theme.color(FromCPP.Theme.Token_Foreground_Elevated_Subtle)
        property color text_default: FromCPP.Theme.color(FromCPP.Theme.Token_Text_Default)
        property color text_muted: FromCPP.Theme.color(FromCPP.Theme.Token_Text_Muted)
        property color text_subtle: FromCPP.Theme.color(FromCPP.Theme.Token_Text_Subtle)
        property color text_accent: FromCPP.Theme.color(FromCPP.Theme.Token_Text_Accent)
        property color text_on_accent: FromCPP.Theme.color(FromCPP.Theme.Token_Text_On_Accent)
        property color stroke_strong: FromCPP.Theme.color(FromCPP.Theme.Token_Stroke_Strong)
        property color stroke_muted: FromCPP.Theme.color(FromCPP.Theme.Token_Stroke_Muted)
        property color stroke_subtle: FromCPP.Theme.color(FromCPP.Theme.Token_Stroke_Subtle)
        property color notification_alert_default: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Alert_Default)
        property color notification_alert_muted: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Alert_Muted)
        property color notification_alert_subtle: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Alert_Subtle)
        property color notification_info_default: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Info_Default)
        property color notification_info_muted: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Info_Muted)
        property color notification_info_subtle: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Info_Subtle)
        property color notification_danger_default: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Danger_Default)
        property color notification_danger_muted: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Danger_Muted)
        property color notification_danger_subtle: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Danger_Subtle)
        property color notification_success_default: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Success_Default)
        property color notification_success_muted: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Success_Muted)
        property color notification_success_subtle: FromCPP.Theme.color(FromCPP.Theme.Token_Notification_Success_Subtle)
        property color additional_yellow: FromCPP.Theme.color(FromCPP.Theme.Token_Additional_Yellow)
        property color additional_magenta: FromCPP.Theme.color(FromCPP.Theme.Token_Additional_Magenta)
        property color additional_cyan: FromCPP.Theme.color(FromCPP.Theme.Token_Additional_Cyan)
        property color gradient_1_start: FromCPP.Theme.color(FromCPP.Theme.Token_Gradient_1_Start)
        property color gradient_1_stop: FromCPP.Theme.color(FromCPP.Theme.Token_Gradient_1_End)
        property color gradient_2_start: FromCPP.Theme.color(FromCPP.Theme.Token_Gradient_2_Start)
        property color gradient_2_stop: FromCPP.Theme.color(FromCPP.Theme.Token_Gradient_2_End)
        property color data_type_integer: FromCPP.Theme.color(FromCPP.Theme.Token_Data_Type_Integer)
        property color data_type_float: FromCPP.Theme.color(FromCPP.Theme.Token_Data_Type_Float)
        property color data_type_boolean: FromCPP.Theme.color(FromCPP.Theme.Token_Data_Type_Boolean)
        property color data_type_color: FromCPP.Theme.color(FromCPP.Theme.Token_Data_Type_Color)
        property color data_type_string: FromCPP.Theme.color(FromCPP.Theme.Token_Data_Type_String)
        property color canvas_selection: FromCPP.Theme.color(FromCPP.Theme.Token_Canvas_Selection)
        property color canvas_component: FromCPP.Theme.color(FromCPP.Theme.Token_Canvas_Component)
        property color canvas_component_label: FromCPP.Theme.color(FromCPP.Theme.Token_Canvas_Component_Label)
        property color canvas_measurement: FromCPP.Theme.color(FromCPP.Theme.Token_Canvas_Measurement)
        property color canvas_constraints: FromCPP.Theme.color(FromCPP.Theme.Token_Canvas_Constraints)
        property color canvas_shape_fill: FromCPP.Theme.color(FromCPP.Theme.Token_Canvas_Shape_Fill)
        property color canvas_marquee_fill: FromCPP.Theme.color(FromCPP.Theme.Token_Canvas_Marquee_Fill)
    }

    property Semantics semantics: Semantics {}
    property color transparent: "#00000000"
}
