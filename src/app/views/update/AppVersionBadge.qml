import QtQuick
import QtQuick.Controls.Material
import Velmora.Views.Components
import Velmora.Views.Update

// The app's version in a small pill; the parent anchors it in its corner. A click, or Return or
// Space once it has the focus, asks for the about view.
Item {
    id: root
    objectName: "appVersionBadge"
    implicitWidth: pill.width
    implicitHeight: pill.height
    visible: state.shown
    activeFocusOnTab: true

    readonly property string version: state.version

    signal activated()

    Accessible.role: Accessible.Button
    Accessible.name: "เกี่ยวกับ Velmora " + state.label
    Accessible.description: infoIcon.ToolTip.text
    Accessible.onPressAction: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
    Keys.onSpacePressed: root.activated()
    TapHandler { onTapped: root.activated() }

    AppVersionBadgeState { id: state }
    FocusRing {
        shown: root.activeFocus
        radius: height / 2
    }

    Rectangle {
        id: pill
        opacity: state.opacity
        width: row.implicitWidth + 16
        height: row.implicitHeight + 8
        radius: height / 2
        color: Theme.frostedWhite
        border.color: root.activeFocus ? Theme.sky600 : Theme.skyOutline
        border.width: root.activeFocus ? 2 : 1

        Behavior on opacity {
            NumberAnimation { duration: 450; easing.type: Easing.OutCubic }
        }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 4
            // Centred on each other: the symbol's font is not the text's.
            // The badge is named by its version and described by the symbol's tooltip.
            Label {
                id: infoIcon
                Accessible.ignored: true
                anchors.verticalCenter: parent.verticalCenter
                text: "ⓘ"
                font.pixelSize: Theme.size(12)
                color: Theme.sky600
                HoverHandler { id: iconHover }
                ToolTip.visible: iconHover.hovered
                ToolTip.delay: 500
                ToolTip.text: "ตรวจสอบเวอร์ชันใหม่จากการแจ้งเตือนอัปเดตในแอป"
            }
            Label {
                objectName: "versionLabel"
                Accessible.ignored: true
                anchors.verticalCenter: parent.verticalCenter
                text: state.label
                font.pixelSize: Theme.size(11)
                color: Theme.slate600
            }
        }
    }
}
