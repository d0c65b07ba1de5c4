import QtQuick
import Velmora.Views.Components

// The ring around the control that has the keyboard's focus. A plain border the view draws
// itself, so that it shows with the software scene graph as with OpenGL, whatever the style does.
Rectangle {
    id: root

    // Whether to draw: a control's visualFocus (focus from the keyboard), a plain item's activeFocus.
    property bool shown: false
    // How far the ring lies outside its parent's edge; negative draws it inside.
    property real outset: 3

    anchors.fill: parent
    anchors.margins: -outset
    visible: shown
    color: "transparent"
    border.width: 2
    radius: 8
    border.color: Theme.focusRing
    z: 100
    Accessible.ignored: true
}
