import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Velmora.Views.Components

// A modal sheet rising from the bottom over a transparent surround, with a drag handle; dragging
// it down, tapping outside or Escape closes it. While open it holds the keyboard's focus, so Tab
// stays inside and nothing behind it takes a key; on closing, the focus goes back to what had it.
Popup {
    id: root

    default property alias content: body.data
    // The sheet's name for a screen reader.
    property string title
    // The share of the window's height; 0 sizes the sheet to its content.
    property real heightFraction: 0
    property real offset: 0

    parent: Overlay.overlay
    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 0
    width: parent ? parent.width : 0
    height: heightFraction > 0 && parent ? parent.height * heightFraction : implicitHeight
    x: 0
    y: (parent ? parent.height - height : 0) + offset

    Overlay.modal: Rectangle { color: "transparent" }

    focus: true

    property Item opener: null
    onAboutToShow: root.opener = root.parent ? root.parent.Window.activeFocusItem : null
    onClosed: {
        if (root.opener)
            root.opener.forceActiveFocus(Qt.OtherFocusReason)
        root.opener = null
    }

    enter: Transition {
        NumberAnimation { property: "offset"; from: root.height; to: 0; duration: 220; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "offset"; to: root.height; duration: 180; easing.type: Easing.InCubic }
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: "white"
            border.color: Theme.slate200
        }
        // Square lower corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 24
            color: "white"
        }
    }

    contentItem: Item {
        objectName: root.objectName + "Body"
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title
        implicitHeight: handle.height + (body.children.length > 0 ? body.children[0].implicitHeight : 0) + 28
        Item {
            id: handle
            objectName: "sheetDragHandle"
            // A mouse's way to close; the keyboard has Escape and the sheet's close button.
            Accessible.ignored: true
            width: parent.width
            height: 22
            Rectangle {
                anchors.centerIn: parent
                width: 40; height: 4; radius: 2
                color: Theme.slate300
            }
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onTranslationChanged: root.offset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (root.offset > root.height / 4)
                        root.close()
                    else
                        root.offset = 0
                }
            }
        }
        Item {
            id: body
            anchors.top: handle.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }
}
