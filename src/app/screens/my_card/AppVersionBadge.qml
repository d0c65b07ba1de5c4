import QtQuick
import QtQuick.Controls.Material
import Velmora

// The app's version in a small pill; the parent anchors it in its corner.
Item {
    id: root
    objectName: "appVersionBadge"
    implicitWidth: pill.width
    implicitHeight: pill.height
    visible: state.shown

    AppVersionBadgeState { id: state }

    Rectangle {
        id: pill
        opacity: state.opacity
        width: row.implicitWidth + 16
        height: row.implicitHeight + 8
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.7)
        border.color: Qt.rgba(0x02 / 255, 0x84 / 255, 0xC7 / 255, 0.25)

        Behavior on opacity {
            NumberAnimation { duration: 450; easing.type: Easing.OutCubic }
        }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 4
            Label {
                id: infoIcon
                text: "ⓘ"
                font.pixelSize: 12
                color: "#0284C7"
                HoverHandler { id: iconHover }
                ToolTip.visible: iconHover.hovered
                ToolTip.delay: 500
                ToolTip.text: "ตรวจสอบเวอร์ชันใหม่จากการแจ้งเตือนอัปเดตในแอป"
            }
            Label {
                objectName: "versionLabel"
                text: state.label
                font.pixelSize: 11
                color: "#475569"
            }
        }
    }
}
