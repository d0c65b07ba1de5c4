import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Card
import Velmora.Views.Components

// Time in the game plus card time; a tap shows or hides the three chips.
Rectangle {
    id: root
    objectName: "playTimeCard"

    property SessionClock clock: null
    property bool expanded: false

    signal toggled()

    implicitHeight: column.implicitHeight + 16
    radius: 12
    color: "white"
    border.color: Theme.slate200

    TapArea {
        objectName: root.objectName + "TapArea"
        anchors.fill: parent
        ringRadius: root.radius + 3
        Accessible.name: "สะสมเวลาออนไลน์ " + root.clock.totalText
        Accessible.description: "แสดงหรือซ่อนเวลาในเกมและเวลาการ์ด"
        Accessible.checkable: true
        Accessible.checked: root.expanded
        onActivated: root.toggled()
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Label { text: "⏳"; color: Theme.sky600; font.pixelSize: Theme.size(13); Accessible.ignored: true }
            Label {
                Accessible.ignored: true
                Layout.fillWidth: true
                text: "สะสมเวลาออนไลน์"
                font.pixelSize: Theme.size(13)
                font.bold: true
                color: Theme.slate900
                elide: Text.ElideRight
            }
            Rectangle {
                implicitWidth: pill.implicitWidth + 16
                implicitHeight: pill.implicitHeight + 6
                radius: height / 2
                color: Theme.sky100
                RowLayout {
                    id: pill
                    anchors.centerIn: parent
                    spacing: 4
                    Label { text: "∞"; color: Theme.sky700; font.pixelSize: Theme.size(13); font.bold: true; Accessible.ignored: true }
                    Label {
                        Accessible.ignored: true
                        objectName: "playTimeTotalPill"
                        text: root.clock.totalText
                        color: Theme.sky700
                        font.pixelSize: Theme.size(12)
                        font.bold: true
                    }
                }
            }
            Label {
                objectName: "playTimeArrow"
                text: root.expanded ? "▲" : "▼"
                Accessible.ignored: true
                color: Theme.slate500
                font.pixelSize: Theme.size(10)
            }
        }
        RowLayout {
            id: chips
            objectName: "playTimeChips"
            Layout.fillWidth: true
            spacing: 4
            opacity: root.expanded ? 1 : 0
            visible: opacity > 0
            Behavior on opacity {
                NumberAnimation { duration: 180 }
            }

            PlayTimeChip {
                objectName: "gameChip"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                symbol: "🎮"
                label: "ในเกม"
                accent: Theme.indigo500
                value: root.clock.gameText
            }
            Label { Accessible.ignored: true; text: "+"; color: Theme.slate500; font.pixelSize: Theme.size(13); font.bold: true }
            PlayTimeChip {
                objectName: "cardChip"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                symbol: "▭"
                label: "การ์ด"
                accent: Theme.sky600
                value: root.clock.cardText
            }
            Label { Accessible.ignored: true; text: "="; color: Theme.slate500; font.pixelSize: Theme.size(13); font.bold: true }
            PlayTimeChip {
                objectName: "totalChip"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                symbol: "⏱"
                label: "รวม"
                accent: Theme.emerald600
                value: root.clock.totalText
                bold: true
            }
        }
    }
}
