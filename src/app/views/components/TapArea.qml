import QtQuick
import Velmora.Views.Components

// A surface's click that the keyboard reaches as well: Tab gives it the focus and its ring,
// Return, Enter and Space press it, and a screen reader finds a button under the given name
// (Accessible.name, set where it is used).
MouseArea {
    id: root

    property alias ringRadius: ring.radius
    property alias ringOutset: ring.outset

    signal activated()

    activeFocusOnTab: true
    onClicked: root.activated()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            root.activated()
        }
    }

    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.focused: root.activeFocus
    Accessible.onPressAction: root.activated()

    FocusRing {
        id: ring
        shown: root.activeFocus
    }
}
