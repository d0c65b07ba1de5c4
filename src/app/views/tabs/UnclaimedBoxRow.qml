import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components

// One kind of reward box with how many wait.
Rectangle {
    id: root
    // Read as one: its caption and values together, its symbols left out.
    Accessible.role: Accessible.ListItem
    Accessible.name: root.name + " " + root.codeLine + " " + root.countText

    required property string name
    required property string codeLine
    required property string countText

    implicitHeight: row.implicitHeight + 12
    radius: 10
    color: "white"
    border.color: Theme.amber200

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 6
        spacing: 10
        Rectangle {
            implicitWidth: 30; implicitHeight: 30; radius: 15
            color: Theme.amber100
            Label { Accessible.ignored: true; anchors.centerIn: parent; text: "▦"; color: Theme.amber600; font.pixelSize: Theme.size(14) }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Accessible.ignored: true
                Layout.fillWidth: true
                text: root.name
                font.pixelSize: Theme.size(13)
                font.bold: true
                color: Theme.slate900
                elide: Text.ElideRight
            }
            Label {
                Accessible.ignored: true
                Layout.fillWidth: true
                text: root.codeLine
                color: Theme.slate500
                font.pixelSize: Theme.size(11)
                elide: Text.ElideRight
            }
        }
        Rectangle {
            implicitWidth: count.implicitWidth + 14
            implicitHeight: count.implicitHeight + 6
            radius: height / 2
            color: Theme.amber700
            Label {
                Accessible.ignored: true
                id: count
                anchors.centerIn: parent
                text: root.countText
                color: "white"
                font.pixelSize: Theme.size(12)
                font.bold: true
            }
        }
    }
}
