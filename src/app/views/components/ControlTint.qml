import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T

// A control's hover, focus and press tint, in place of Material's ripple: the ripple keeps its
// nodes under a bare container node, and the software scene graph, which repaints only what
// changed, then draws them at the window's top-left corner instead of on the control. Round
// for a symbol button or a switch's handle (give it a radius), square-cornered for a button.
Rectangle {
    id: root

    required property T.AbstractButton control
    property color tintColor: control.Material.rippleColor
    readonly property bool active: control.enabled
                                   && (control.down || control.visualFocus || control.hovered)

    color: tintColor
    opacity: active ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: root.active ? 120 : 333 } }
    Accessible.ignored: true

    // The press darkens the tint, as Material's wave does.
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.tintColor
        opacity: root.control.pressed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: root.control.pressed ? 120 : 333 } }
    }
}
