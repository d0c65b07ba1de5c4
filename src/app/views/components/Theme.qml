pragma Singleton
import QtQuick
import Velmora.Views.Components

// Every colour the views draw with, named by hue and shade (shade 50 lightest, 900 darkest).
QtObject {
    readonly property color slate50: "#F8FAFC"
    readonly property color slate100: "#F1F5F9"
    readonly property color slate200: "#E2E8F0"
    readonly property color slate300: "#CBD5E1"
    readonly property color slate400: "#94A3B8"
    readonly property color slate500: "#64748B"
    readonly property color slate600: "#475569"
    readonly property color slate700: "#334155"
    readonly property color slate900: "#0F172A"

    readonly property color sky100: "#E0F2FE"
    readonly property color sky600: "#0284C7"
    readonly property color sky700: "#0369A1"
    readonly property color sky800: "#075985"

    readonly property color blue50: "#EFF6FF"
    readonly property color blue100: "#DBEAFE"
    readonly property color blue200: "#BFDBFE"
    readonly property color blue600: "#2563EB"
    readonly property color blue700: "#1D4ED8"
    readonly property color blue900: "#1E3A8A"

    readonly property color indigo500: "#6366F1"
    // Discord's own blue, on everything of the sign-in.
    readonly property color discord: "#5865F2"

    readonly property color green50: "#F0FDF4"
    readonly property color green200: "#BBF7D0"
    readonly property color green700: "#15803D"
    readonly property color green900: "#14532D"
    readonly property color emerald500: "#10B981"
    readonly property color emerald600: "#059669"
    readonly property color emerald700: "#047857"
    // The running session's bright dot.
    readonly property color pulseGreen: "#00E676"

    readonly property color amber50: "#FFFBEB"
    readonly property color amber100: "#FEF3C7"
    readonly property color amber200: "#FDE68A"
    readonly property color amber500: "#F59E0B"
    readonly property color amber600: "#D97706"
    readonly property color amber700: "#B45309"
    readonly property color amber800: "#92400E"
    readonly property color amber900: "#78350F"

    readonly property color orange50: "#FFF7ED"
    readonly property color orange300: "#FDBA74"
    readonly property color orange800: "#9A3412"

    readonly property color red100: "#FEE2E2"
    readonly property color red500: "#EF4444"
    readonly property color red600: "#DC2626"
    readonly property color red700: "#B91C1C"

    // The keyboard focus ring: blue700, at least 3:1 on white, the backdrop and the light tints.
    readonly property color focusRing: "#1D4ED8"

    // The backdrop's gradient ends here, a little bluer than slate50.
    readonly property color backdropEnd: "#EBF2F7"

    // A text size as written, drawn after the desktop's font (Fonts.textScale).
    function size(pixels: real): int {
        return Math.round(pixels * Fonts.textScale)
    }

    // Translucent ones, over whatever lies below.
    readonly property color skyGlow: Qt.rgba(0x02 / 255, 0x84 / 255, 0xC7 / 255, 0.08)
    readonly property color skyPressed: Qt.rgba(0x02 / 255, 0x84 / 255, 0xC7 / 255, 0.12)
    readonly property color skyOutline: Qt.rgba(0x02 / 255, 0x84 / 255, 0xC7 / 255, 0.25)
    readonly property color blueGlow: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.08)
    readonly property color frostedWhite: Qt.rgba(1, 1, 1, 0.7)
    readonly property color faintOutline: Qt.rgba(0, 0, 0, 0.06)
    readonly property color tileOutline: Qt.rgba(0, 0, 0, 0.07)
}
