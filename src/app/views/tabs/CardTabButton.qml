import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Velmora.Views.Components

// One tab button: filled blue when selected, white with a light border otherwise. Tab reaches
// it; Return, Enter and Space select it.
TabButton {
    id: root

    property bool selected: false

    implicitHeight: 36
    font.pixelSize: Theme.size(12)
    focusPolicy: Qt.StrongFocus
    // The screen keeps which tab is selected.
    checkable: false
    // Its own label draws the text, so the name is given here.
    Accessible.name: root.text

    Accessible.selectable: true
    Accessible.selected: root.selected
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.clicked()
        }
    }

    FocusRing {
        shown: root.visualFocus
        radius: 13
    }

    background: Rectangle {
        radius: 10
        color: "white"
        border.color: Theme.slate200
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            opacity: root.selected ? 1 : 0
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.sky700 }
                GradientStop { position: 1; color: Theme.blue600 }
            }
            Behavior on opacity {
                NumberAnimation { duration: 200 }
            }
        }
    }
    contentItem: Label {
        text: root.text
        font: root.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: root.selected ? "white" : Theme.slate500
        Behavior on color {
            ColorAnimation { duration: 200 }
        }
    }
}
