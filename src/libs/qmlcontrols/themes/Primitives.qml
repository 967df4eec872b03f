pragma Singleton

import QtQuick
import ZizIdozivezTheme as FromCPP

// The raw palette, spacing, weights, radii, strokes, sizes and typography scale.
QtObject {
    id: root

    component Neutrals: QtObject {
        property color neutral_000: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_000)
        property color neutral_100: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_100)
        property color neutral_150: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_150)
        property color neutral_200: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_200)
        property color neutral_250: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_250)
        property color neutral_300: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_300)
        property color neutral_350: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_350)
        property color neutral_400: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_400)
        property color neutral_450: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_450)
        property color neutral_500: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_500)
        property color neutral_550: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_550)
        property color neutral_600: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_600)
        property color neutral_650: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_650)
        property color neutral_700: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_700)
        property color neutral_750: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_750)
        property color neutral_800: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_800)
        property color neutral_850: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_850)
        property color neutral_900: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_900)
        property color neutral_950: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_950)
        property color neutral_1000: FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_1000)
    }

    component Accents: QtObject {
        property color green_100: FromCPP.Theme.color(FromCPP.Theme.Primitive_Green_100)
        property color green_200: FromCPP.Theme.color(FromCPP.Theme.Primitive_Green_200)
        property color green_300: FromCPP.Theme.color(FromCPP.Theme.Primitive_Green_300)
        property color green_400: FromCPP.Theme.color(FromCPP.Theme.Primitive_Green_400)
        property color green_500: FromCPP.Theme.color(FromCPP.Theme.Primitive_Green_500)
        property color green_600: FromCPP.Theme.color(FromCPP.Theme.Primitive_Green_600)
        property color green_700: FromCPP.Theme.color(FromCPP.Theme.Primitive_Green_700)
        property color green_800: FromCPP.Theme.color(FromCPP.Theme.Primitive_Green_800)
        property color green_900: FromCPP.Theme.color(FromCPP.Theme.Primitive_Green_900)
        property color green_1000: FromCPP.Theme.color(FromCPP.Theme.Primitive_Green_1000)
        // The theme has no teal roles: binding these would fail once per
        // token, so they stay unbound until it gains some. Nothing reads them.
        property color teal_100
        property color teal_200
        property color teal_300
        property color teal_400
        property color teal_500
        property color teal_600
        property color teal_700
        property color teal_800
        property color teal_900
        property color teal_1000
        property color pine_100: FromCPP.Theme.color(FromCPP.Theme.Primitive_Pine_100)
        property color pine_200: FromCPP.Theme.color(FromCPP.Theme.Primitive_Pine_200)
        property color pine_300: FromCPP.Theme.color(FromCPP.Theme.Primitive_Pine_300)
        property color pine_400: FromCPP.Theme.color(FromCPP.Theme.Primitive_Pine_400)
        property color pine_500: FromCPP.Theme.color(FromCPP.Theme.Primitive_Pine_500)
        property color pine_600: FromCPP.Theme.color(FromCPP.Theme.Primitive_Pine_600)
        property color pine_700: FromCPP.Theme.color(FromCPP.Theme.Primitive_Pine_700)
        property color pine_800: FromCPP.Theme.color(FromCPP.Theme.Primitive_Pine_800)
        property color pine_900: FromCPP.Theme.color(FromCPP.Theme.Primitive_Pine_900)
        property color pine_1000: FromCPP.Theme.color(FromCPP.Theme.Primitive_Pine_1000)
        property color lemon_100: FromCPP.Theme.color(FromCPP.Theme.Primitive_Lemon_100)
        property color lemon_200: FromCPP.Theme.color(FromCPP.Theme.Primitive_Lemon_200)
        property color lemon_300: FromCPP.Theme.color(FromCPP.Theme.Primitive_Lemon_300)
        property color lemon_400: FromCPP.Theme.color(FromCPP.Theme.Primitive_Lemon_400)
        property color lemon_500: FromCPP.Theme.color(FromCPP.Theme.Primitive_Lemon_500)
        property color lemon_600: FromCPP.Theme.color(FromCPP.Theme.Primitive_Lemon_600)
        property color lemon_700: FromCPP.Theme.color(FromCPP.Theme.Primitive_Lemon_700)
        property color lemon_800: FromCPP.Theme.color(FromCPP.Theme.Primitive_Lemon_800)
        property color lemon_900: FromCPP.Theme.color(FromCPP.Theme.Primitive_Lemon_900)
        property color lemon_1000: FromCPP.Theme.color(FromCPP.Theme.Primitive_Lemon_1000)
        property color moss_100: FromCPP.Theme.color(FromCPP.Theme.Primitive_Moss_100)
        property color moss_200: FromCPP.Theme.color(FromCPP.Theme.Primitive_Moss_200)
        property color moss_300: FromCPP.Theme.color(FromCPP.Theme.Primitive_Moss_300)
        property color moss_400: FromCPP.Theme.color(FromCPP.Theme.Primitive_Moss_400)
        property color moss_500: FromCPP.Theme.color(FromCPP.Theme.Primitive_Moss_500)
        property color moss_600: FromCPP.Theme.color(FromCPP.Theme.Primitive_Moss_600)
        property color moss_700: FromCPP.Theme.color(FromCPP.Theme.Primitive_Moss_700)
        property color moss_800: FromCPP.Theme.color(FromCPP.Theme.Primitive_Moss_800)
        property color moss_900: FromCPP.Theme.color(FromCPP.Theme.Primitive_Moss_900)
        property color moss_1000: FromCPP.Theme.color(FromCPP.Theme.Primitive_Moss_1000)
        property color violet_100: FromCPP.Theme.color(FromCPP.Theme.Primitive_Violet_100)
        property color violet_200: FromCPP.Theme.color(FromCPP.Theme.Primitive_Violet_200)
        property color violet_300: FromCPP.Theme.color(FromCPP.Theme.Primitive_Violet_300)
        property color violet_400: FromCPP.Theme.color(FromCPP.Theme.Primitive_Violet_400)
        property color violet_500: FromCPP.Theme.color(FromCPP.Theme.Primitive_Violet_500)
        property color violet_600: FromCPP.Theme.color(FromCPP.Theme.Primitive_Violet_600)
        property color violet_700: FromCPP.Theme.color(FromCPP.Theme.Primitive_Violet_700)
        property color violet_800: FromCPP.Theme.color(FromCPP.Theme.Primitive_Violet_800)
        property color violet_900: FromCPP.Theme.color(FromCPP.Theme.Primitive_Violet_900)
        property color violet_1000: FromCPP.Theme.color(FromCPP.Theme.Primitive_Violet_1000)
        property color midnight_100: FromCPP.Theme.color(FromCPP.Theme.Primitive_Midnight_100)
        property color midnight_200: FromCPP.Theme.color(FromCPP.Theme.Primitive_Midnight_200)
        property color midnight_300: FromCPP.Theme.color(FromCPP.Theme.Primitive_Midnight_300)
        property color midnight_400: FromCPP.Theme.color(FromCPP.Theme.Primitive_Midnight_400)
        property color midnight_500: FromCPP.Theme.color(FromCPP.Theme.Primitive_Midnight_500)
        property color midnight_600: FromCPP.Theme.color(FromCPP.Theme.Primitive_Midnight_600)
        property color midnight_700: FromCPP.Theme.color(FromCPP.Theme.Primitive_Midnight_700)
        property color midnight_800: FromCPP.Theme.color(FromCPP.Theme.Primitive_Midnight_800)
        property color midnight_900: FromCPP.Theme.color(FromCPP.Theme.Primitive_Midnight_900)
        property color midnight_1000: FromCPP.Theme.color(FromCPP.Theme.Primitive_Midnight_1000)
        property color yellow_100: FromCPP.Theme.color(FromCPP.Theme.Primitive_Yellow_100)
        property color yellow_200: FromCPP.Theme.color(FromCPP.Theme.Primitive_Yellow_200)
        property color yellow_300: FromCPP.Theme.color(FromCPP.Theme.Primitive_Yellow_300)
        property color yellow_400: FromCPP.Theme.color(FromCPP.Theme.Primitive_Yellow_400)
        property color yellow_500: FromCPP.Theme.color(FromCPP.Theme.Primitive_Yellow_500)
        property color yellow_600: FromCPP.Theme.color(FromCPP.Theme.Primitive_Yellow_600)
        property color yellow_700: FromCPP.Theme.color(FromCPP.Theme.Primitive_Yellow_700)
        property color yellow_800: FromCPP.Theme.color(FromCPP.Theme.Primitive_Yellow_800)
        property color yellow_900: FromCPP.Theme.color(FromCPP.Theme.Primitive_Yellow_900)
        property color yellow_1000: FromCPP.Theme.color(FromCPP.Theme.Primitive_Yellow_1000)
        property color red_100: FromCPP.Theme.color(FromCPP.Theme.Primitive_Red_100)
        property color red_200: FromCPP.Theme.color(FromCPP.Theme.Primitive_Red_200)
        property color red_300: FromCPP.Theme.color(FromCPP.Theme.Primitive_Red_300)
        property color red_400: FromCPP.Theme.color(FromCPP.Theme.Primitive_Red_400)
        property color red_500: FromCPP.Theme.color(FromCPP.Theme.Primitive_Red_500)
        property color red_600: FromCPP.Theme.color(FromCPP.Theme.Primitive_Red_600)
        property color red_700: FromCPP.Theme.color(FromCPP.Theme.Primitive_Red_700)
        property color red_800: FromCPP.Theme.color(FromCPP.Theme.Primitive_Red_800)
        property color red_900: FromCPP.Theme.color(FromCPP.Theme.Primitive_Red_900)
        property color red_1000: FromCPP.Theme.color(FromCPP.Theme.Primitive_Red_1000)
    }

    component Spacing: QtObject {
        property int sp025: FromCPP.Theme.number(FromCPP.Theme.Token_Space_025)
        property int sp050: FromCPP.Theme.number(FromCPP.Theme.Token_Space_050)
        property int sp075: FromCPP.Theme.number(FromCPP.Theme.Token_Space_075)
        property int sp100: FromCPP.Theme.number(FromCPP.Theme.Token_Space_100)
        property int sp125: FromCPP.Theme.number(FromCPP.Theme.Token_Space_125)
        property int sp150: FromCPP.Theme.number(FromCPP.Theme.Token_Space_150)
        property int sp175: FromCPP.Theme.number(FromCPP.Theme.Token_Space_175)
        property int sp200: FromCPP.Theme.number(FromCPP.Theme.Token_Space_200)
        property int sp250: FromCPP.Theme.number(FromCPP.Theme.Token_Space_250)
        property int sp300: FromCPP.Theme.number(FromCPP.Theme.Token_Space_300)
        property int sp400: FromCPP.Theme.number(FromCPP.Theme.Token_Space_400)
        property int sp450: FromCPP.Theme.number(FromCPP.Theme.Token_Space_450)
        property int sp500: FromCPP.Theme.number(FromCPP.Theme.Token_Space_500)
        property int sp600: FromCPP.Theme.number(FromCPP.Theme.Token_Space_600)
        property int sp700: FromCPP.Theme.number(FromCPP.Theme.Token_Space_700)
        property int sp800: FromCPP.Theme.number(FromCPP.Theme.Token_Space_800)
        property int sp900: FromCPP.Theme.number(FromCPP.Theme.Token_Space_900)
    }

    component FontWeight: QtObject {
        property int w100: 100
        property int w200: 200
        property int w300: 300
        property int w400: 400
        property int w500: 500
        property int w600: 600
        property int w700: 700
        property int w800: 800
        property int w900: 900
        property int thin: w100
        property int extraLight: w200
        property int light: w300
        property int regular: w400
        property int medium: w500
        property int semiBold: w600
        property int bold: w700
        property int extraBold: w800
        property int black: w900
    }

    component Radius: QtObject {
        property int r2: 2
        property int r4: 4
        property int r8: 8
        property int r12: 12
        property int r16: 16
    }

    component Stroke: QtObject {
        property int s1: 1
        property int s2: 2
        property int thin: s1
        property int thick: s2
    }

    component Size: QtObject {
        property int s10: 10
        property int s12: 12
        property int s16: 16
        property int s20: 20
        property int s24: 24
        property int s32: 32
        property int s40: 40
    }

    component TypographyToken: QtObject {
        property string family: "Inter"
        property int size: 12
        property int weight: root.fontWeight.w400
        property int lineHeight: 16
        property real letterSpacing: 0
    }

    component Typography: QtObject {
        property TypographyToken h1: TypographyToken { family: "Titillium Web"; size: 36; weight: root.fontWeight.w600; lineHeight: 54 }
        property TypographyToken h2: TypographyToken { family: "Titillium Web"; size: 28; weight: root.fontWeight.w600; lineHeight: 44 }
        property TypographyToken h3: TypographyToken { family: "Inter"; size: 18; weight: root.fontWeight.w600; lineHeight: 22 }
        property TypographyToken h4: TypographyToken { family: "Inter"; size: 16; weight: root.fontWeight.w600; lineHeight: 20 }
        property TypographyToken h5: TypographyToken { family: "Inter"; size: 14; weight: root.fontWeight.w600; lineHeight: 16 }
        property TypographyToken h5Capital: TypographyToken { family: "Inter"; size: 14; weight: root.fontWeight.w600; lineHeight: 18 }
        property TypographyToken h6: TypographyToken { family: "Inter"; size: 12; weight: root.fontWeight.w600; lineHeight: 14 }
        property TypographyToken h6Capital: TypographyToken { family: "Inter"; size: 12; weight: root.fontWeight.w600; lineHeight: 14 }
        property TypographyToken labelMDefault: TypographyToken { family: "Inter"; size: 12; weight: root.fontWeight.w500; lineHeight: 16 }
        property TypographyToken labelMActive: TypographyToken { family: "Inter"; size: 12; weight: root.fontWeight.w600; lineHeight: 16 }
        property TypographyToken labelSDefault: TypographyToken { family: "Inter"; size: 10; weight: root.fontWeight.w600; lineHeight: 12 }
        property TypographyToken captionStrong: TypographyToken { family: "Inter"; size: 10; weight: root.fontWeight.w600; lineHeight: 12 }
        property TypographyToken buttonMedium: TypographyToken { family: "Inter"; size: 12; weight: root.fontWeight.w700; lineHeight: 16 }
        property TypographyToken buttonSmall: TypographyToken { family: "Inter"; size: 10; weight: root.fontWeight.w700; lineHeight: 12 }
        property TypographyToken body01: TypographyToken { family: "Inter"; size: 14; weight: root.fontWeight.w400; lineHeight: 24 }
        property TypographyToken body02: TypographyToken { family: "Inter"; size: 12; weight: root.fontWeight.w400; lineHeight: 16 }
        property TypographyToken caption: TypographyToken { family: "Inter"; size: 10; weight: root.fontWeight.w400; lineHeight: 12 }
        property TypographyToken code: TypographyToken { family: "Inconsolata"; size: 14; weight: root.fontWeight.w600; lineHeight: 16 }
        property TypographyToken codeLongView: TypographyToken { family: "Inconsolata"; size: 4; weight: root.fontWeight.w500; lineHeight: 100 }
    }

    property Neutrals neutrals: Neutrals {}
    property Accents accents: Accents {}
    property Spacing spacing: Spacing {}
    property FontWeight fontWeight: FontWeight {}
    property Radius radius: Radius {}
    property Stroke stroke: Stroke {}
    property Size size: Size {}
    property Typography typography: Typography {}
}
