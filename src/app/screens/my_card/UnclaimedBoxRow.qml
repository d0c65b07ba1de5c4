import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// One kind of reward box with how many wait.
Rectangle {
    id: root

    required property string name
    required property string codeLine
    required property string countText

    implicitHeight: row.implicitHeight + 12
    radius: 10
    color: "white"
    border.color: "#FDE68A"

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 6
        spacing: 10
        Rectangle {
            implicitWidth: 30; implicitHeight: 30; radius: 15
            color: "#FEF3C7"
            Label { anchors.centerIn: parent; text: "▦"; color: "#D97706"; font.pixelSize: 14 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: root.name
                font.pixelSize: 13
                font.bold: true
                color: "#0F172A"
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: root.codeLine
                color: "#64748B"
                font.pixelSize: 11
                elide: Text.ElideRight
            }
        }
        Rectangle {
            implicitWidth: count.implicitWidth + 14
            implicitHeight: count.implicitHeight + 6
            radius: height / 2
            color: "#D97706"
            Label {
                id: count
                anchors.centerIn: parent
                text: root.countText
                color: "white"
                font.pixelSize: 12
                font.bold: true
            }
        }
    }
}
